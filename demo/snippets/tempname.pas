{ A file name that does not exist yet in Dir: ZT0000.TMP, ZT0001.TMP, ... }
uses Dos;

function TempName(const Dir: string): string;
var
  N: Word;
  S: string;
  Info: SearchRec;
begin
  N := 0;
  repeat
    Str(N, S);
    while Length(S) < 4 do S := '0' + S;
    S := Dir + 'ZT' + S + '.TMP';
    FindFirst(S, AnyFile, Info);
    Inc(N);
  until DosError <> 0;
  TempName := S;
end;
