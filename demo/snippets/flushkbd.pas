{ Throws away every key waiting in the keyboard buffer. }
uses Crt;

procedure FlushKeyboard;
var
  Ch: Char;
begin
  while KeyPressed do Ch := ReadKey;
end;
