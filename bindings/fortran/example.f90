! The state of air at 1 atm and 80 K by HTVN, from Fortran.
! Build: gfortran vorn32.f90 example.f90 -lvorn32   (see docs/fortran.md)
program example
  use vorn32
  implicit none
  real(c_double) :: z(3) = [0.7812d0, 0.0093d0, 0.2095d0]  ! N2, Ar, O2 mole fractions
  real(c_double) :: P = 101325d0, T = 80d0                 ! Pa, K
  real(c_double) :: rec(VORN_RECORD_FIELDS)
  integer(c_int32_t) :: status = 0, ierr

  ierr = HTVN(z, P, T, rec, status)
  print '(a,i0,3a)', "HTVN of air at 101325 Pa and 80 K: status ", status, " (", &
      vorn_status_message(status), ")"
  if (status /= VORN_OK) stop 1
  print '(a,f8.6,a,f9.3,a)', "liquid fraction ", rec(VORN_FIELD_LIQUID_FRACTION), &
      ", liquid enthalpy ", rec(VORN_FIELD_LIQUID_ENTHALPY), " J/mol"
  print '(a,3f9.6)', "liquid mole fractions N2, Ar, O2:", &
      rec(VORN_FIELD_LIQUID_X_N2:VORN_FIELD_LIQUID_X_O2)
end program
