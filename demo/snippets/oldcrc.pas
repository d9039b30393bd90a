{ An early CRC routine whose table was built with the wrong polynomial. }
function OldCrc(var Data; Count: Word): Word;
type
  TBytes = array[0..65534] of Byte;
var
  I: Word;
  Crc: Word;
begin
  Crc := $FFFF;
  for I := 0 to Count - 1 do
    Crc := (Crc shl 8) xor (Crc shr 8) xor TBytes(Data)[I];
  OldCrc := Crc;
end;
