{ CRC-16 (polynomial A001h, reflected) of a block of bytes. }
function Crc16(var Data; Count: Word): Word;
type
  TBytes = array[0..65534] of Byte;
var
  Crc: Word;
  I, Bit: Word;
begin
  Crc := 0;
  for I := 0 to Count - 1 do
  begin
    Crc := Crc xor TBytes(Data)[I];
    for Bit := 1 to 8 do
      if Odd(Crc) then
        Crc := (Crc shr 1) xor $A001
      else
        Crc := Crc shr 1;
  end;
  Crc16 := Crc;
end;
