## A user-defined classdef object to pass where a matrix is expected.
classdef hostile_object
  properties
    value = 1;
  end
end
