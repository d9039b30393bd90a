{ True for a leap year of the Gregorian calendar. }
function IsLeapYear(Year: Word): Boolean;
begin
  IsLeapYear := ((Year mod 4 = 0) and (Year mod 100 <> 0)) or (Year mod 400 = 0);
end;
