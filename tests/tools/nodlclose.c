/* Preloaded under valgrind: Octave unloads plug-ins at exit, and a leak whose allocation stack
   ran through an unloaded object is reported without its frames. Keeping every object mapped
   keeps those frames readable. */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
