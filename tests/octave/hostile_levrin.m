## p = hostile_levrin ()
## The hostile description of levrin: its gateway is the one it shares with the other gain plug-in.
function p = hostile_levrin ()
  p = hostile_gain ('levrin');
end
