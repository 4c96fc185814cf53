/* Prints the library's own tables, one row a line, fields separated by tabs,
 * for scripts/gen-bindings.py (which writes the MATLAB/Octave wrappers, the
 * Fortran module's constants and interfaces and the Python codes from them
 * and from the header's prototypes):
 *
 *   status   CODE NAME MESSAGE                  (vorn_status_info)
 *   field    INDEX BLOCK KEY QUANTITY UNIT      (vorn_field_info, vorn_field_block)
 *   warning  BIT NAME MESSAGE                   (vorn_warning_name, vorn_warning_message)
 *   version  TEXT                               (vorn_version)
 *
 * Only the public header is used. A text holding a tab or a line break, which
 * the format cannot carry, ends the program with exit code 1. */
#include <stdio.h>
#include <string.h>

#include "vorn32.h"

/* Status codes and field indexes scanned: well above the largest in use (the
 * generator checks the header's enum against what is found). */
enum { STATUS_SCAN = 1024, FIELD_SCAN = 256 };

static int g_bad = 0;

static const char* text(const char* s) {
    if (!s) return "";
    if (strpbrk(s, "\t\r\n")) {
        fprintf(stderr, "binding_tables: a text holds a tab or a line break: %s\n", s);
        g_bad = 1;
    }
    return s;
}

int main(void) {
    for (int32_t code = 0; code < STATUS_SCAN; ++code) {
        const char* name = NULL;
        const char* message = NULL;
        if (vorn_status_info(code, &name, &message) != 0) continue;
        printf("status\t%d\t%s\t%s\n", (int)code, text(name), text(message));
    }
    for (int32_t index = 0; index < FIELD_SCAN; ++index) {
        const char* key = NULL;
        const char* quantity = NULL;
        const char* unit = NULL;
        if (vorn_field_info(index, &key, &quantity, &unit) != VORN_OK) continue;
        printf("field\t%d\t%d\t%s\t%s\t%s\n", (int)index, (int)vorn_field_block(index), text(key),
               text(quantity), text(unit));
    }
    for (int k = 0; k < 32; ++k) {
        const uint32_t bit = (uint32_t)1 << k;
        const char* name = vorn_warning_name(bit);
        if (!name) continue;
        printf("warning\t%lu\t%s\t%s\n", (unsigned long)bit, text(name),
               text(vorn_warning_message(bit)));
    }
    printf("version\t%s\n", text(vorn_version()));
    return g_bad || fflush(stdout) != 0 ? 1 : 0;
}
