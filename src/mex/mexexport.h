/* Marks the few symbols a plug-in exports; everything else stays inside the shared object. */
#ifndef MEXSIG_MEXEXPORT_H
#define MEXSIG_MEXEXPORT_H

#if defined(_WIN32)
#define MEXSIG_EXPORT __declspec(dllexport)
#elif defined(__GNUC__)
#define MEXSIG_EXPORT __attribute__((visibility("default")))
#else
#define MEXSIG_EXPORT
#endif

#endif
