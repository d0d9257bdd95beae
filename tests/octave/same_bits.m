## same_bits (a, b): equal sizes and equal bytes, except that any NaN matches any NaN.
function ok = same_bits (a, b)
  ok = isequal (size (a), size (b)) && isa (a, 'double') && isa (b, 'double');
  if ok
    a = a(:); b = b(:);
    ok = all (typecast (a, 'uint64') == typecast (b, 'uint64') | (isnan (a) & isnan (b)));
  end
end
