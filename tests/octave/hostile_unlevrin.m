## p = hostile_unlevrin ()
## The hostile description of unlevrin: its gateway is the one it shares with the other gain plug-in.
function p = hostile_unlevrin ()
  p = hostile_gain ('unlevrin');
end
