{ Day of the week, 0 = Sunday, by Zeller's congruence. }
function DayOfWeek(Year, Month, Day: Integer): Integer;
var
  K, J: Integer;
begin
  if Month < 3 then
  begin
    Inc(Month, 12);
    Dec(Year);
  end;
  K := Year mod 100;
  J := Year div 100;
  DayOfWeek := (Day + (13 * (Month + 1)) div 5 + K + K div 4 + J div 4 + 5 * J + 6) mod 7;
end;
