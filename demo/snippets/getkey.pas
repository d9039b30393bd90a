{ One key as a word: the character, or 256 + the scan code of a key
  without one (cursor and function keys). }
uses Crt;

function GetKey: Word;
var
  Ch: Char;
begin
  Ch := ReadKey;
  if Ch = #0 then
    GetKey := 256 + Ord(ReadKey)
  else
    GetKey := Ord(Ch);
end;
