{ Blanks off both ends of a string. }
function Trim(S: string): string;
begin
  while (Length(S) > 0) and (S[1] = ' ') do Delete(S, 1, 1);
  while (Length(S) > 0) and (S[Length(S)] = ' ') do Dec(S[0]);
  Trim := S;
end;
