#pragma once

namespace vorn {
struct Workspace;
// Equilibrium state at T (K) and P (Pa, converted to kPa inside).
void HTVN(Workspace& ws, const double* z, double P, double T, double* rec, int& status);
}  // namespace vorn
