## plain_gain (x, k, st, inverse): the gain-control stages written out in m-code, one double
## operation at a time, in their documented order (reversed and dividing when inverse); the
## oracle of the Octave suites.
function [y, st] = plain_gain (x, k, st, inverse)
  [C, N] = size (x);
  S = columns (k);
  y = zeros (C, N);
  order = 1:S;
  if inverse
    order = S:-1:1;
  end
  for n = 1:N
    col = x(:, n);
    for j = order
      g = k(2, j) / k(1, j);
      w = (1 - k(2, j)) / 3;
      s = st(:, j);
      left = [s(1); s(1:end-1)];
      right = [s(2:end); s(end)];
      if inverse
        out = abs (col ./ (1 - s));
        v = w .* ((left + s) + right) + col .* g;
      else
        out = abs (col .* (1 - s));
        v = out .* g + w .* ((left + s) + right);
      end
      v(v > 0.9) = 0.9;
      st(:, j) = v;
      col = out;
    end
    y(:, n) = col;
  end
endfunction
