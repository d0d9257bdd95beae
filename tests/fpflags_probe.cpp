// Built with the project's flags in a file of its own, so the compiler cannot fold the probe.
double unfusedProbe(double a, double b, double c)
{
    return a * b + c;
}
