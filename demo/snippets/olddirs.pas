{ Lists the subdirectories of the current directory (forgets hidden ones). }
uses Dos;

procedure ListDirs;
var
  Info: SearchRec;
begin
  FindFirst('*.*', Directory, Info);
  while DosError = 0 do
  begin
    if (Info.Attr and Directory <> 0) and (Info.Name[1] <> '.') then
      WriteLn(Info.Name);
    FindNext(Info);
  end;
end;
