#pragma once

namespace vorn {
struct Workspace;
// Equilibrium state at T (K) and P (Pa, converted to kPa inside). Returns
// true when it wrote rec, false when it failed (rec untouched, the reason in
// status).
bool HTVN(Workspace& ws, const double* z, double P, double T, double* rec, int& status);
}  // namespace vorn
