{ Copies a file through a 16 KB buffer; False when anything fails. }
function CopyFile(const Source, Target: string): Boolean;
var
  Src, Dst: file;
  Buf: array[1..16384] of Byte;
  Got, Put: Word;
begin
  CopyFile := False;
  Assign(Src, Source);
  {$I-} Reset(Src, 1); {$I+}
  if IOResult <> 0 then Exit;
  Assign(Dst, Target);
  {$I-} Rewrite(Dst, 1); {$I+}
  if IOResult <> 0 then
  begin
    Close(Src);
    Exit;
  end;
  repeat
    BlockRead(Src, Buf, SizeOf(Buf), Got);
    BlockWrite(Dst, Buf, Got, Put);
  until (Got = 0) or (Put <> Got);
  Close(Src);
  Close(Dst);
  CopyFile := Put = Got;
end;
