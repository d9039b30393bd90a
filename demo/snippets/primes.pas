{ The primes up to 1000 by the sieve of Eratosthenes. }
program Primes;
const
  Max = 1000;
var
  Composite: array[2..Max] of Boolean;
  I, J: Integer;
begin
  FillChar(Composite, SizeOf(Composite), False);
  for I := 2 to Max do
    if not Composite[I] then
    begin
      Write(I, ' ');
      J := I * I;
      while J <= Max do
      begin
        Composite[J] := True;
        Inc(J, I);
      end;
    end;
  WriteLn;
end.
