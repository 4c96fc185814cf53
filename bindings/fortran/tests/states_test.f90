! Computes the cases of bindings/tests/readme_states.txt through the vorn32
! module and writes them in the C reference program's format (see
! bindings/tests/reference.c), sections legacy, workspace, batch and models, to the
! file named by the second argument; the test compares that file with the C
! results bit for bit. Checks of its own (field numbers, messages, caller-owned
! workspaces) end the program with a non-zero exit code when they fail.
program states_test
  use, intrinsic :: iso_fortran_env, only: error_unit, int64
  use vorn32
  implicit none

  type :: state_case
    character(len=64) :: name = "", routine = ""
    real(c_double) :: z(3) = 0, first = 0, second = 0
  end type

  type :: state_result
    integer(c_int32_t) :: status = 0
    real(c_double) :: L = 0
    real(c_double) :: rec(VORN_RECORD_FIELDS) = 0
  end type

  ! Every field of a record is NaN before a call (the bits of C's NAN), so
  ! that a record a failed call left alone reads as NaN, as in the C program.
  real(c_double), parameter :: quiet_nan = transfer(int(z'7FF8000000000000', int64), 1d0)

  type(state_case), allocatable :: cases(:)
  type(state_result), allocatable :: results(:)
  character(len=1024) :: cases_path, output_path
  integer :: out, i, failures
  type(c_ptr) :: ws

  failures = 0
  if (command_argument_count() /= 2) then
    write(error_unit, '(a)') "usage: states_test CASES OUTPUT"
    error stop 2
  end if
  call get_command_argument(1, cases_path)
  call get_command_argument(2, output_path)
  call read_cases(trim(cases_path), cases)
  allocate(results(size(cases)))
  open(newunit=out, file=trim(output_path), status="replace", action="write")

  ! The legacy routines, in file order.
  do i = 1, size(cases)
    call clear(results(i), cases(i))
    call legacy(cases(i), results(i))
  end do
  call check_fields(cases, results)
  call write_section("legacy")

  ! The workspace routines on one workspace, in file order.
  ws = vorn_workspace_create()
  if (.not. c_associated(ws)) error stop "vorn_workspace_create failed"
  do i = 1, size(cases)
    call clear(results(i), cases(i))
    call with_workspace(ws, cases(i), results(i))
  end do
  call vorn_workspace_destroy(ws)
  call write_section("workspace")

  call batch(cases, results)
  call write_section("batch")

  ! On a workspace set to the reference model: the T,P cases by vorn_state,
  ! the legacy-named routines refusing it.
  ws = vorn_workspace_create()
  if (.not. c_associated(ws)) error stop "vorn_workspace_create failed"
  if (vorn_workspace_set_model(ws, VORN_MODEL_REFERENCE) /= VORN_OK) call fail("set_model refused")
  if (vorn_workspace_model(ws) /= VORN_MODEL_REFERENCE) call fail("the workspace's model")
  if (vorn_workspace_set_model(ws, 7_c_int32_t) /= VORN_INVALID_INPUT) call fail("set_model took 7")
  do i = 1, size(cases)
    call clear(results(i), cases(i))
    if (cases(i)%routine == "HTVN") then
      if (vorn_state(ws, cases(i)%z, cases(i)%first, cases(i)%second, results(i)%rec, &
                     results(i)%status) /= 0) call fail("vorn_state returned non-zero")
    else
      call with_workspace(ws, cases(i), results(i))
    end if
  end do
  call check_derived(ws)
  call vorn_workspace_destroy(ws)
  call write_section("models")
  close(out)

  call check_messages()
  call check_field_info()
  call check_caller_memory(cases(1))
  call check_envelope()
  deallocate(cases, results)
  if (failures > 0) then
    write(error_unit, '(i0,a)') failures, " check(s) failed"
    error stop 1
  end if

contains

  subroutine fail(what)
    character(len=*), intent(in) :: what
    write(error_unit, '(2a)') "FAIL: ", what
    failures = failures + 1
  end subroutine

  ! The derived properties of a gas on the workspace's model: cp and cv as
  ! the record's, the speed of sound from the identity w**2 = cp/cv / (M rho kappa).
  subroutine check_derived(ws)
    type(c_ptr), intent(in) :: ws
    real(c_double) :: z(3) = [0.7812d0, 0.0093d0, 0.2095d0], P = 101325d0, T = 300d0
    real(c_double) :: rec(VORN_RECORD_FIELDS), derived(VORN_DERIVED_FIELDS), w2, rho
    integer(c_int32_t) :: status
    character(len=:), allocatable :: key, quantity, unit

    if (vorn_state(ws, z, P, T, rec, status) /= 0 .or. status /= VORN_OK) call fail("vorn_state of a gas")
    if (vorn_derived(ws, rec, derived, status) /= 0 .or. status /= VORN_OK) call fail("vorn_derived of a gas")
    if (abs(derived(VORN_DERIVED_CP) / rec(VORN_FIELD_VAPOUR_CP) - 1) > 1d-13) call fail("derived cp")
    if (abs(derived(VORN_DERIVED_CV) / rec(VORN_FIELD_VAPOUR_CV) - 1) > 1d-13) call fail("derived cv")
    rho = 1000 * rec(VORN_FIELD_VAPOUR_MOLAR_DENSITY)
    w2 = derived(VORN_DERIVED_CP) / derived(VORN_DERIVED_CV) / &
         (rec(VORN_FIELD_MIXTURE_MOLAR_MASS) * rho * derived(VORN_DERIVED_ISOTHERMAL_COMPRESSIBILITY))
    if (abs(derived(VORN_DERIVED_SPEED_OF_SOUND)**2 / w2 - 1) > 1d-12) call fail("derived speed of sound")
    if (vorn_field_info(VORN_DERIVED_FIELD_BASE + VORN_DERIVED_SPEED_OF_SOUND, key, quantity, unit) /= VORN_OK &
        .or. key /= "speed_of_sound" .or. unit /= "m/s") call fail("field info of the speed of sound")
    if (vorn_field_source(VORN_MODEL_REFERENCE, VORN_FIELD_VAPOUR_VISCOSITY_KT) /= &
        "legacy kinetic-theory method at the reference state") call fail("source of the vapour viscosity")
    if (vorn_field_source(VORN_MODEL_LEGACY, VORN_FIELD_PRESSURE) /= "legacy model") &
        call fail("source of the pressure")
    rho = 1000 / rec(VORN_FIELD_VAPOUR_MOLAR_VOLUME)
    if (vorn_trho(ws, z, T, rho, rec, status) /= 0 .or. status /= VORN_OK) call fail("vorn_trho of a gas")
    if (abs(rec(VORN_FIELD_PRESSURE) / P - 1) > 1d-5) call fail("vorn_trho's pressure")
  end subroutine

  subroutine read_cases(path, cases)
    character(len=*), intent(in) :: path
    type(state_case), allocatable, intent(out) :: cases(:)
    type(state_case) :: buffer(256)
    character(len=512) :: line
    integer :: unit, iostat, n

    open(newunit=unit, file=path, status="old", action="read", iostat=iostat)
    if (iostat /= 0) error stop "cannot open the cases file"
    n = 0
    do
      read(unit, '(a)', iostat=iostat) line
      if (iostat /= 0) exit
      line = adjustl(line)
      if (len_trim(line) == 0 .or. line(1:1) == "#") cycle
      n = n + 1
      if (n > size(buffer)) error stop "too many cases"
      read(line, *, iostat=iostat) buffer(n)%name, buffer(n)%routine, buffer(n)%z, &
          buffer(n)%first, buffer(n)%second
      if (iostat /= 0) error stop "bad line in the cases file"
    end do
    close(unit)
    cases = buffer(1:n)
  end subroutine

  subroutine clear(r, c)
    type(state_result), intent(out) :: r
    type(state_case), intent(in) :: c
    r%status = 0
    r%L = c%second
    r%rec = quiet_nan
  end subroutine

  subroutine legacy(c, r)
    type(state_case), intent(in) :: c
    type(state_result), intent(inout) :: r
    integer(c_int32_t) :: ierr
    select case (c%routine)
    case ("HTVN"); ierr = HTVN(c%z, c%first, c%second, r%rec, r%status)
    case ("THVN"); ierr = THVN(c%z, c%first, c%second, r%rec, r%status)
    case ("TSVN"); ierr = TSVN(c%z, c%first, c%second, r%rec, r%status)
    case ("TLVN"); ierr = TLVN(c%z, c%first, r%L, r%rec, r%status)
    case ("PLVN"); ierr = PLVN(c%z, c%first, r%L, r%rec, r%status)
    case ("BUBBLE"); ierr = BUBBLE(c%z, c%first, r%rec)
    case ("DEW"); ierr = DEW(c%z, c%first, r%rec)
    case default; error stop "unknown routine in the cases file"
    end select
    if (ierr /= 0) call fail("legacy routine returned non-zero: " // trim(c%name))
  end subroutine

  subroutine with_workspace(ws, c, r)
    type(c_ptr), intent(in) :: ws
    type(state_case), intent(in) :: c
    type(state_result), intent(inout) :: r
    integer(c_int32_t) :: ierr
    select case (c%routine)
    case ("HTVN"); ierr = vorn_htvn(ws, c%z, c%first, c%second, r%rec, r%status)
    case ("THVN"); ierr = vorn_thvn(ws, c%z, c%first, c%second, r%rec, r%status)
    case ("TSVN"); ierr = vorn_tsvn(ws, c%z, c%first, c%second, r%rec, r%status)
    case ("TLVN"); ierr = vorn_tlvn(ws, c%z, c%first, r%L, r%rec, r%status)
    case ("PLVN"); ierr = vorn_plvn(ws, c%z, c%first, r%L, r%rec, r%status)
    case ("BUBBLE"); ierr = vorn_bubble(ws, c%z, c%first, r%rec, r%status)
    case ("DEW"); ierr = vorn_dew(ws, c%z, c%first, r%rec, r%status)
    case default; error stop "unknown routine in the cases file"
    end select
    if (ierr /= 0) call fail("workspace routine returned non-zero: " // trim(c%name))
  end subroutine

  ! All cases of each routine in one batch call (two threads), the results
  ! back in file order.
  subroutine batch(cases, results)
    type(state_case), intent(in) :: cases(:)
    type(state_result), intent(inout) :: results(:)
    character(len=6), parameter :: routines(7) = &
        [character(len=6) :: "HTVN", "THVN", "TSVN", "TLVN", "PLVN", "BUBBLE", "DEW"]
    real(c_double) :: z(3, size(cases)), first(size(cases)), L(size(cases))
    real(c_double) :: rec(VORN_RECORD_FIELDS, size(cases))
    integer(c_int32_t) :: status(size(cases)), ierr
    integer(c_int32_t), parameter :: threads = 2
    integer :: index(size(cases)), k, i, j, m
    integer(c_size_t) :: count

    do k = 1, size(routines)
      m = 0
      do i = 1, size(cases)
        if (cases(i)%routine /= routines(k)) cycle
        m = m + 1
        z(:, m) = cases(i)%z
        first(m) = cases(i)%first
        L(m) = cases(i)%second
        rec(:, m) = quiet_nan
        status(m) = 0
        index(m) = i
      end do
      if (m == 0) cycle
      count = int(m, c_size_t)
      select case (k)
      case (1); ierr = vorn_htvn_batch(count, z, first, L, rec, status, threads)
      case (2); ierr = vorn_thvn_batch(count, z, first, L, rec, status, threads)
      case (3); ierr = vorn_tsvn_batch(count, z, first, L, rec, status, threads)
      case (4); ierr = vorn_tlvn_batch(count, z, first, L, rec, status, threads)
      case (5); ierr = vorn_plvn_batch(count, z, first, L, rec, status, threads)
      case (6); ierr = vorn_bubble_batch(count, z, first, rec, status, threads)
      case (7); ierr = vorn_dew_batch(count, z, first, rec, status, threads)
      end select
      if (ierr /= 0) call fail("batch routine returned non-zero: " // trim(routines(k)))
      do j = 1, m
        results(index(j))%status = status(j)
        results(index(j))%L = L(j)
        if (k > 5) results(index(j))%L = cases(index(j))%second
        results(index(j))%rec = rec(:, j)
      end do
    end do
  end subroutine

  subroutine write_section(section)
    character(len=*), intent(in) :: section
    integer :: i, f
    do i = 1, size(cases)
      write(out, '(a,1x,a,a,i0,a,z16.16,a)', advance="no") section, trim(cases(i)%name), &
          " status ", results(i)%status, " L ", transfer(results(i)%L, 0_int64), " rec"
      do f = 1, VORN_RECORD_FIELDS
        write(out, '(1x,z16.16)', advance="no") transfer(results(i)%rec(f), 0_int64)
      end do
      write(out, '(a)') ""
    end do
  end subroutine

  ! The 1-based field numbers on the successful two-phase states: the
  ! inputs come back at their fields, the phase fractions add up to one,
  ! the mixture enthalpy and the composition balance over the phases.
  subroutine check_fields(cases, results)
    type(state_case), intent(in) :: cases(:)
    type(state_result), intent(in) :: results(:)
    integer :: i
    real(c_double) :: lf, vf, x(3), y(3)
    do i = 1, size(cases)
      associate (c => cases(i), rec => results(i)%rec)
        if (c%routine /= "HTVN" .or. results(i)%status /= VORN_OK) cycle
        if (transfer(rec(VORN_FIELD_PRESSURE), 0_int64) /= transfer(c%first, 0_int64)) &
            call fail("pressure field: " // trim(c%name))
        if (transfer(rec(VORN_FIELD_TEMPERATURE), 0_int64) /= transfer(c%second, 0_int64)) &
            call fail("temperature field: " // trim(c%name))
        lf = rec(VORN_FIELD_LIQUID_FRACTION)
        vf = rec(VORN_FIELD_VAPOUR_FRACTION)
        if (abs(lf + vf - 1) > 1d-12) call fail("phase fractions: " // trim(c%name))
        if (lf <= 0 .or. vf <= 0) cycle
        x = rec(VORN_FIELD_LIQUID_X_N2:VORN_FIELD_LIQUID_X_O2)
        y = rec(VORN_FIELD_VAPOUR_Y_N2:VORN_FIELD_VAPOUR_Y_O2)
        if (any(abs(lf * x + vf * y - c%z) > 1d-9)) call fail("material balance: " // trim(c%name))
        if (abs(lf * rec(VORN_FIELD_LIQUID_ENTHALPY) + vf * rec(VORN_FIELD_VAPOUR_ENTHALPY) &
                - rec(VORN_FIELD_MIXTURE_ENTHALPY)) > 1d-6 * abs(rec(VORN_FIELD_MIXTURE_ENTHALPY))) &
            call fail("mixture enthalpy: " // trim(c%name))
        if (.not. (rec(VORN_FIELD_SURFACE_TENSION) > 0)) call fail("surface tension: " // trim(c%name))
        if (vorn_record_warnings(rec) /= 0) call fail("warnings on a two-phase state: " // trim(c%name))
        if (.not. (rec(VORN_FIELD_LIQUID_MOLAR_DENSITY) > rec(VORN_FIELD_VAPOUR_MOLAR_DENSITY))) &
            call fail("molar densities: " // trim(c%name))
      end associate
    end do
  end subroutine

  subroutine check_messages()
    real(c_double) :: low, high
    character(len=:), allocatable :: version
    if (vorn_status_message(VORN_OK) /= "success") &
        call fail("message of VORN_OK: '" // vorn_status_message(VORN_OK) // "'")
    if (len(vorn_status_message(VORN_NOT_BRACKETED)) < 10) call fail("message of VORN_NOT_BRACKETED")
    if (vorn_status_message(VORN_PSAT_FAILED) == vorn_status_message(VORN_TSAT_REFINEMENT)) &
        call fail("messages of 65 and 66 are the same")
    if (vorn_status_message(12345_c_int32_t) /= "unknown status") call fail("message of an unknown code")
    if (vorn_warning_name(VORN_WARNING_NEAR_CRITICAL) /= "near_critical") &
        call fail("vorn_warning_name(VORN_WARNING_NEAR_CRITICAL): " // vorn_warning_name(VORN_WARNING_NEAR_CRITICAL))
    if (vorn_warning_name(3_c_int32_t) /= "") call fail("vorn_warning_name of two bits")
    if (len(vorn_warning_message(VORN_WARNING_INVERTED_PHASES)) < 10) call fail("vorn_warning_message")
    version = vorn_version()
    if (scan(version, ".") < 2 .or. verify(version, "0123456789.") /= 0) &
        call fail("vorn_version: '" // version // "'")
    low = vorn_temperature_low()
    high = vorn_temperature_high()
    if (.not. (low > 40 .and. low < 45 .and. high > 380 .and. high < 385)) &
        call fail("temperature window")
  end subroutine

  ! The library's descriptions of the fields by 1-based numbers: every
  ! number that holds a field has a key, a unit and a block, the others none.
  subroutine check_field_info()
    character(len=:), allocatable :: key, quantity, unit
    integer :: field, described
    integer(c_int32_t) :: code
    described = 0
    do field = 1, VORN_RECORD_FIELDS
      if (vorn_field_info(field, key, quantity, unit) == VORN_OK) then
        described = described + 1
        if (len(key) == 0 .or. len(quantity) == 0 .or. len(unit) == 0 .or. vorn_field_block(field) < 0) &
            call fail("field described without key, quantity, unit or block")
      else if (vorn_field_block(field) /= -1 .or. len(key) /= 0) then
        call fail("a number without a field has a block or a key")
      end if
    end do
    if (described /= 44) call fail("not 44 described fields")
    code = vorn_field_info(VORN_FIELD_VAPOUR_CP, key, quantity, unit)
    if (code /= VORN_OK .or. key /= "vapour_cp" .or. unit /= "J/(mol K)") &
        call fail("vorn_field_info(VORN_FIELD_VAPOUR_CP): " // key // " " // unit)
    code = vorn_field_info(VORN_FIELD_LIQUID_X_N2, key, quantity, unit)
    if (code /= VORN_OK .or. key /= "liquid_x_n2") call fail("vorn_field_info(VORN_FIELD_LIQUID_X_N2): " // key)
    if (vorn_field_block(VORN_FIELD_SURFACE_TENSION) /= VORN_FIELD_BLOCK_SURFACE_TENSION .or. &
        vorn_field_block(VORN_FIELD_PRESSURE) /= VORN_FIELD_BLOCK_ALWAYS .or. &
        vorn_field_block(VORN_FIELD_VAPOUR_Y_O2) /= VORN_FIELD_BLOCK_VAPOUR .or. &
        vorn_field_block(VORN_FIELD_LIQUID_Z) /= VORN_FIELD_BLOCK_LIQUID) call fail("vorn_field_block")
    if (vorn_field_info(0, key, quantity, unit) /= VORN_INVALID_INPUT) call fail("field number 0")
    if (vorn_field_info(81, key, quantity, unit) /= VORN_INVALID_INPUT) call fail("field number 81")
  end subroutine

  ! A workspace in memory the caller owns gives what a created one gives.
  subroutine check_caller_memory(c)
    type(state_case), intent(in) :: c
    real(c_double), allocatable, target :: memory(:)
    type(c_ptr) :: own, created
    type(state_result) :: a, b

    allocate(memory((vorn_workspace_size() + 7) / 8 + 2))
    own = vorn_workspace_init(c_loc(memory))
    if (.not. c_associated(own)) then
      own = vorn_workspace_init(c_loc(memory(2)))  ! 16-byte alignment
    end if
    if (.not. c_associated(own)) then
      call fail("vorn_workspace_init refused both alignments")
      return
    end if
    created = vorn_workspace_create()
    call clear(a, c)
    call clear(b, c)
    call with_workspace(own, c, a)
    call with_workspace(created, c, b)
    call vorn_workspace_destroy(created)
    if (a%status /= VORN_OK .or. any(transfer(a%rec, 0_int64, VORN_RECORD_FIELDS) /= &
                                     transfer(b%rec, 0_int64, VORN_RECORD_FIELDS))) &
        call fail("caller-owned workspace differs from a created one")
    if (c_associated(vorn_workspace_init(c_null_ptr))) call fail("vorn_workspace_init(null) accepted")
  end subroutine

  ! Air's envelope on the reference model through the interface: a line
  ! from the bubble side to the dew side under its cricondenbar, with a
  ! critical point; the legacy model is refused.
  subroutine check_envelope()
    real(c_double) :: z(3) = [0.7812d0, 0.0092d0, 0.2096d0]
    real(c_double) :: T(400), P(400), rl(400), rv(400), critical(3), bar(2), therm(2)
    integer(c_int32_t) :: dew(400), count, status, r
    type(c_ptr) :: ws

    ws = vorn_workspace_create()
    count = -1
    r = vorn_envelope(ws, 1_c_int32_t, z, 400_c_int32_t, T, P, rl, rv, dew, count, critical, bar, therm, status)
    if (r /= 0 .or. status /= VORN_OK .or. count <= 10) then
      call fail("vorn_envelope of air on the reference model")
    else
      if (dew(1) /= 0 .or. dew(count) /= 1) call fail("vorn_envelope: not from the bubble to the dew side")
      if (any(P(1:count) > bar(2) * (1 + 1d-12))) call fail("vorn_envelope: a point above the cricondenbar")
      if (any(T(1:count) > therm(1) * (1 + 1d-12))) call fail("vorn_envelope: a point above the cricondentherm")
      if (.not. (critical(1) > 130 .and. critical(1) < 135)) call fail("vorn_envelope: air's critical point")
      if (any(rl(1:count) <= rv(1:count))) call fail("vorn_envelope: a liquid lighter than its vapour")
    end if
    r = vorn_envelope(ws, 0_c_int32_t, z, 400_c_int32_t, T, P, rl, rv, dew, count, critical, bar, therm, status)
    if (status /= VORN_MODEL_NOT_AVAILABLE) call fail("vorn_envelope on the legacy model not refused")
    call vorn_workspace_destroy(ws)
  end subroutine

end program
