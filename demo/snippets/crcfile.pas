{ CRC-16 of a whole file, read in blocks of 4 KB. Uses Crc16 from CRC.ZMP,
  with the running value carried from block to block. }
function UpdateCrc16(Crc: Word; var Data; Count: Word): Word;
type
  TBytes = array[0..65534] of Byte;
var
  I, Bit: Word;
begin
  for I := 0 to Count - 1 do
  begin
    Crc := Crc xor TBytes(Data)[I];
    for Bit := 1 to 8 do
      if Odd(Crc) then Crc := (Crc shr 1) xor $A001
      else Crc := Crc shr 1;
  end;
  UpdateCrc16 := Crc;
end;

function FileCrc16(const Name: string; var Crc: Word): Boolean;
var
  F: file;
  Buf: array[1..4096] of Byte;
  Got: Word;
begin
  FileCrc16 := False;
  Assign(F, Name);
  {$I-} Reset(F, 1); {$I+}
  if IOResult <> 0 then Exit;
  Crc := 0;
  repeat
    BlockRead(F, Buf, SizeOf(Buf), Got);
    if Got > 0 then Crc := UpdateCrc16(Crc, Buf, Got);
  until Got < SizeOf(Buf);
  Close(F);
  FileCrc16 := True;
end;
