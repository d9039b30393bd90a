{ The time of day as HH:MM:SS, from the Dos unit's GetTime. }
uses Dos;

function TimeStr: string;
var
  H, M, S, Hund: Word;

  function Two(N: Word): string;
  begin
    Two := Chr(Ord('0') + N div 10) + Chr(Ord('0') + N mod 10);
  end;

begin
  GetTime(H, M, S, Hund);
  TimeStr := Two(H) + ':' + Two(M) + ':' + Two(S);
end;
