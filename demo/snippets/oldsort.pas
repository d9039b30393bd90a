{ Selection sort with a bug in the inner bound: replaced by QuickSort. }
procedure SelectSort(var A: array of Integer; N: Integer);
var
  I, J, M, T: Integer;
begin
  for I := 0 to N - 2 do
  begin
    M := I;
    for J := I + 1 to N - 2 do
      if A[J] < A[M] then M := J;
    T := A[I]; A[I] := A[M]; A[M] := T;
  end;
end;
