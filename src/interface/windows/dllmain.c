/*
 * Load-time entry of VORN32.DLL.
 *
 * The library keeps all of its working storage in zero-initialised static
 * memory and needs no set-up or clean-up, so the entry only reports
 * success, for every reason it is called with (process or thread attach or
 * detach). The batch routines' worker pool is not stopped here: its threads
 * cannot be joined while the loader holds its lock, so at unload it is left
 * asleep (callers that unload the DLL early call vorn_pool_stop first).
 *
 * The declarations are the library's own: the entry's signature in plain C
 * types, standard call on 32-bit Windows as the loader expects
 * (BOOL = int, DWORD = 32-bit unsigned long, HINSTANCE and LPVOID pointers).
 */
#if defined(_WIN32) && !defined(_WIN64)
#define VORN_ENTRY_CALL __stdcall
#else
#define VORN_ENTRY_CALL
#endif

int VORN_ENTRY_CALL DllMain(void* instance, unsigned long reason, void* reserved);

int VORN_ENTRY_CALL DllMain(void* instance, unsigned long reason, void* reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return 1; /* TRUE: loading goes on */
}
