/* Prints the record that the library gives for air at 1 atm and 80 K. */
#include <stdio.h>

#include "vorn32.h"

int main(void) {
    const double z[3] = {0.7812, 0.0093, 0.2095};
    const double P = 101325.0, T = 80.0;
    double rec[VORN_RECORD_FIELDS] = {0};
    int32_t status = -1;
    (void)z; (void)P; (void)T; (void)status;
    printf("VORN32 example: no state routine is exported yet\n");
    for (int i = 0; i < VORN_RECORD_FIELDS; ++i) {
        if (rec[i] != 0.0) printf("field %2d = %.10g\n", i + 1, rec[i]);
    }
    return 0;
}
