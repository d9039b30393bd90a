{ Text written at a column and row of the screen, leaving the cursor there. }
uses Crt;

procedure WriteXY(X, Y: Byte; const S: string);
begin
  GotoXY(X, Y);
  Write(S);
end;
