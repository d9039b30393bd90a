{ Greatest common divisor by Euclid's algorithm. }
function Gcd(A, B: LongInt): LongInt;
var
  T: LongInt;
begin
  while B <> 0 do
  begin
    T := A mod B;
    A := B;
    B := T;
  end;
  Gcd := Abs(A);
end;
