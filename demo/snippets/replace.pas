{ Every occurrence of Find in S replaced by Repl. }
function ReplaceAll(S: string; const Find, Repl: string): string;
var
  P: Byte;
  Done: string;
begin
  Done := '';
  P := Pos(Find, S);
  while (Find <> '') and (P > 0) do
  begin
    Done := Done + Copy(S, 1, P - 1) + Repl;
    Delete(S, 1, P + Length(Find) - 1);
    P := Pos(Find, S);
  end;
  ReplaceAll := Done + S;
end;
