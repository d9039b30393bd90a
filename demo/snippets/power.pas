{ Base raised to a whole power by repeated squaring. }
function Power(Base: Real; Exponent: Integer): Real;
var
  R: Real;
  Neg: Boolean;
begin
  Neg := Exponent < 0;
  Exponent := Abs(Exponent);
  R := 1.0;
  while Exponent > 0 do
  begin
    if Odd(Exponent) then R := R * Base;
    Base := Base * Base;
    Exponent := Exponent shr 1;
  end;
  if Neg then R := 1.0 / R;
  Power := R;
end;
