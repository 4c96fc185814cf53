/* The smallest host program: the state of air at 1 atm and 80 K by HTVN,
 * printed field by field. Build: cc example.c -Iinclude -Lbuild -lvorn32 */
#include <stdio.h>

#include "vorn32.h"

int main(void) {
    const double z[3] = {0.7812, 0.0093, 0.2095}; /* N2, Ar, O2 mole fractions */
    const double P = 101325.0;                     /* Pa */
    const double T = 80.0;                         /* K */
    double rec[VORN_RECORD_FIELDS] = {0};
    int32_t status = 0;
    HTVN(z, &P, &T, rec, &status);
    printf("HTVN of air at %g Pa and %g K: status %d (%s)\n", P, T, (int)status,
           vorn_status_message(status));
    if (status != VORN_OK) return 1;
    printf("liquid fraction %.6f, liquid enthalpy %.3f J/mol, vapour enthalpy %.3f J/mol\n",
           rec[VORN_FIELD_LIQUID_FRACTION], rec[VORN_FIELD_LIQUID_ENTHALPY],
           rec[VORN_FIELD_VAPOUR_ENTHALPY]);
    for (int i = 0; i < VORN_RECORD_FIELDS; ++i) {
        if (rec[i] != 0.0) printf("field %2d = %.10g\n", i + 1, rec[i]);
    }
    return 0;
}
