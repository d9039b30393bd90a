{ A single-line frame drawn with the box characters of code page 437. }
uses Crt;

procedure FrameBox(X1, Y1, X2, Y2: Byte);
var
  I: Byte;
begin
  GotoXY(X1, Y1); Write(#218);
  for I := X1 + 1 to X2 - 1 do Write(#196);
  Write(#191);
  for I := Y1 + 1 to Y2 - 1 do
  begin
    GotoXY(X1, I); Write(#179);
    GotoXY(X2, I); Write(#179);
  end;
  GotoXY(X1, Y2); Write(#192);
  for I := X1 + 1 to X2 - 1 do Write(#196);
  Write(#217);
end;
