{ Bubble sort of bytes. Kept for teaching; use QuickSort for real work. }
procedure BubbleSort(var A: array of Byte; N: Integer);
var
  I, J: Integer;
  T: Byte;
begin
  for I := N - 1 downto 1 do
    for J := 0 to I - 1 do
      if A[J] > A[J + 1] then
      begin
        T := A[J]; A[J] := A[J + 1]; A[J + 1] := T;
      end;
end;
