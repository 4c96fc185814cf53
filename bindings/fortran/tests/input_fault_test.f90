! vorn_input_fault names the argument behind a status 1: a table of calls,
! each with the status the library gives and the start of the text.
program input_fault_test
  use vorn32
  implicit none
  real(c_double) :: air(3) = [0.7812d0, 0.0093d0, 0.2095d0], zero(3) = 0d0, rec(VORN_RECORD_FIELDS)
  real(c_double) :: nan, P, T
  integer(c_int32_t) :: status, ierr
  integer :: failures = 0

  nan = transfer(-2251799813685248_8, 1d0)
  ! P and T swapped: the temperature named.
  P = 80d0
  T = 101325d0
  status = 0
  ierr = HTVN(air, P, T, rec, status)
  call expect(status == VORN_INVALID_INPUT, "a swapped call is status 1")
  call expect(starts(vorn_input_fault(air, P=P, T=T), "T = 101325"), vorn_input_fault(air, P=P, T=T))
  call expect(starts(vorn_input_fault(air, P=-1d0, T=80d0), "P = -1"), "negative pressure")
  call expect(starts(vorn_input_fault(air, P=101325d0, q=1.5d0), "q = 1.5"), "vapour fraction")
  call expect(starts(vorn_input_fault(air, P=101325d0, h=nan), "h is not finite"), "NaN enthalpy")
  call expect(starts(vorn_input_fault(zero, P=101325d0, T=80d0), "the composition"), "zero composition")
  call expect(vorn_input_fault(air, P=101325d0, T=80d0) == "", "a sound call names nothing")
  if (failures > 0) stop 1
  print '(a)', "input_fault_test: all cases pass"

contains

  logical function starts(text, head)
    character(len=*), intent(in) :: text, head
    starts = len(text) >= len(head)
    if (starts) starts = text(1:len(head)) == head
  end function

  subroutine expect(ok, what)
    logical, intent(in) :: ok
    character(len=*), intent(in) :: what
    if (.not. ok) then
      print '(a)', "FAIL " // what
      failures = failures + 1
    end if
  end subroutine

end program
