{ Makes every directory of a path that does not exist yet (C:\A\B\C). }
procedure MakeDirs(Path: string);
var
  I: Byte;
begin
  if (Length(Path) > 3) and (Path[Length(Path)] = '\') then Dec(Path[0]);
  for I := 4 to Length(Path) + 1 do
    if (I > Length(Path)) or (Path[I] = '\') then
    begin
      {$I-} MkDir(Copy(Path, 1, I - 1)); {$I+}
      if IOResult <> 0 then ;  { already there }
    end;
end;
