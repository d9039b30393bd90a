{ True when a file of that name exists (and is no directory). }
uses Dos;

function FileExists(const Name: string): Boolean;
var
  Info: SearchRec;
begin
  FindFirst(Name, AnyFile and not (Directory or VolumeID), Info);
  FileExists := DosError = 0;
end;
