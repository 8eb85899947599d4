// Under AddressSanitizer this suite unwinds every allocation fully, so that a leak inside
// SDL_image (a library built without frame pointers) still shows the function names its
// suppression matches. Only this suite needs it; it slows allocation a great deal.

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif
