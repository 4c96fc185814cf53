/* A program of another project that uses the installed library: the state of
 * air at 80 K and 1 atm. Prints one line and exits 0 when the call succeeds
 * with the two-phase state the library's own tests know, and the library
 * and the header name the same version. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vorn32.h>

int main(void) {
    if (strcmp(vorn_version(), VORN32_VERSION_STRING) != 0) {
        printf("library %s, header %s\n", vorn_version(), VORN32_VERSION_STRING);
        return 1;
    }
    const double z[3] = {0.7812, 0.0093, 0.2095};
    const double P = 101325.0, T = 80.0;
    double rec[VORN_RECORD_FIELDS] = {0};
    int32_t status = -1;
    HTVN(z, &P, &T, rec, &status);
    if (status != VORN_OK) {
        printf("HTVN failed: status %d (%s)\n", (int)status, vorn_status_message(status));
        return 1;
    }
    const double liquid = rec[VORN_FIELD_LIQUID_FRACTION];
    printf("vorn32 %s consumer: air at 80 K, 1 atm: liquid fraction %.7f\n", vorn_version(), liquid);
    return fabs(liquid - 0.4488424) < 1e-6 ? 0 : 1;
}
