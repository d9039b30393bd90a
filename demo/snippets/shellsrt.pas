{ Shell sort of strings, with the gap sequence 1, 4, 13, 40, ... }
procedure ShellSort(var A: array of string; N: Integer);
var
  Gap, I, J: Integer;
  T: string;
begin
  Gap := 1;
  while Gap < N div 3 do Gap := Gap * 3 + 1;
  while Gap > 0 do
  begin
    for I := Gap to N - 1 do
    begin
      T := A[I];
      J := I;
      while (J >= Gap) and (A[J - Gap] > T) do
      begin
        A[J] := A[J - Gap];
        Dec(J, Gap);
      end;
      A[J] := T;
    end;
    Gap := Gap div 3;
  end;
end;
