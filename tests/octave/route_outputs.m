## route_outputs (file): runs every plug-in found on the path on fixed data and writes all the
## results' bytes to file, so builds from different routes and flags can be compared with cmp.
function route_outputs (file)
  rand ('seed', 42); randn ('seed', 42);
  fid = fopen (file, 'w');
  put = @(v) fwrite (fid, v(:), 'double');
  x = [randn(1, 3000), NaN, Inf, -Inf, 1e-310, 0, -0];
  if exist ('biqchain') == 3
    k = [0.3 -0.2 0.1 -0.6 0.2; 1 0.5 0.25 -1.2 0.8; 0.2 0.4 0.2 -1.9 0.95; 2 1 0 1.1 1.3];
    [y, s] = biqchain (x, k, randn (4, 2));
    put (y); put (s);
  end
  if exist ('levrin') == 3 && exist ('unlevrin') == 3
    k = [0.5 1 2; 0.01 0.05 0.2];
    sig = reshape (x(1:3000), 6, 500);
    [y, s] = levrin (sig, k);
    [z, t] = unlevrin (y, k);
    put (y); put (s); put (z); put (t);
  end
  if exist ('pathfit') == 3
    a = randn (13, 300); b = randn (13, 360);
    [e, p1, p2] = pathfit (a, b);
    put (e); put (p1); put (p2);
  end
  fclose (fid);
end
