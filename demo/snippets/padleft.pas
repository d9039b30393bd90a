{ S right-aligned in a field of Width characters, padded with Ch. }
function PadLeft(const S: string; Width: Byte; Ch: Char): string;
var
  R: string;
begin
  R := S;
  while Length(R) < Width do R := Ch + R;
  PadLeft := R;
end;
