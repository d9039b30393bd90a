{ A whole string in capitals (letters a to z only). }
function UpStr(S: string): string;
var
  I: Byte;
begin
  for I := 1 to Length(S) do S[I] := UpCase(S[I]);
  UpStr := S;
end;
