! Fortran interfaces to the VORN32 library (libvorn32), from include/vorn32.h.
!
!   use vorn32
!   real(c_double) :: z(3) = [0.7812d0, 0.0093d0, 0.2095d0], P = 101325d0, T = 80d0
!   real(c_double) :: rec(VORN_RECORD_FIELDS)
!   integer(c_int32_t) :: status, ierr
!   ierr = HTVN(z, P, T, rec, status)
!   if (status == VORN_OK) print *, rec(VORN_FIELD_LIQUID_FRACTION)
!
! Every routine takes its arguments by reference, as the C header declares
! them, so the Fortran calls pass plain variables and arrays. The legacy
! routines and the workspace routines return 0; the status argument says
! what happened (VORN_OK on success). On failure the record is left as it was
! (BUBBLE and DEW: see the header), so rec is intent(inout).
!
! Field numbers: VORN_FIELD_* here are the 1-based positions of the record,
! field n of the documentation at rec(n); the C header's constants of the
! same names are the 0-based indexes (C value + 1 = Fortran value).
! Batch arrays: compositions z(3, count), records rec(VORN_RECORD_FIELDS, count)
! (column-major, the same memory as the C header's count x 3 and count x 80).
! Workspaces: ws is a type(c_ptr) from vorn_workspace_create (c_null_ptr when
! out of memory); use one workspace per thread.
!
! The named constants and the interfaces of the routines are written by
! scripts/gen-bindings.py from the header and the library's tables (between
! the BEGIN GENERATED and END GENERATED lines); each interface carries the
! first sentence of the header's comment on its routine, and the header says
! the rest. vorn_status_message, vorn_status_info, vorn_field_info,
! vorn_field_block, vorn_field_source, vorn_version, vorn_warning_name and
! vorn_warning_message are procedures of this module, written by hand
! (libvorn32_fortran.a, or vorn32.f90 compiled with the program), that hand
! back Fortran strings and take 1-based field numbers.
!
! `use vorn32` also makes the kinds of iso_c_binding (c_double, c_int32_t,
! c_size_t, c_ptr) available.
module vorn32
  use, intrinsic :: iso_c_binding
  implicit none

  ! BEGIN GENERATED constants: written by scripts/gen-bindings.py, do not edit
  ! Status codes (the status argument): vorn_status_message gives the text, here above each code.
  ! success
  integer(c_int32_t), parameter, public :: VORN_OK = 0
  ! invalid input: an argument is not finite or outside its domain
  integer(c_int32_t), parameter, public :: VORN_INVALID_INPUT = 1
  ! the target enthalpy or entropy is not bracketed by 63.15 K to 373.15 K
  integer(c_int32_t), parameter, public :: VORN_NOT_BRACKETED = 2
  ! evaluation limit of the temperature search reached
  integer(c_int32_t), parameter, public :: VORN_EVALUATION_LIMIT = 3
  ! the first saturation-temperature estimate did not settle in 100 iterations
  integer(c_int32_t), parameter, public :: VORN_TSAT_ESTIMATE = 4
  ! 20 bracketing passes of the saturation-temperature search without success
  integer(c_int32_t), parameter, public :: VORN_TSAT_BRACKETING = 5
  ! the saturation search ended after 100 bisections without meeting its tolerance (no saturation
  ! point of the model in 64.15 K to 373.15 K, or it could not be resolved)
  integer(c_int32_t), parameter, public :: VORN_SAT_NOT_CONVERGED = 6
  ! no saturation state: the two phases came out identical
  integer(c_int32_t), parameter, public :: VORN_SAT_TRIVIAL = 7
  ! the result is not finite: the state lies outside what the model can represent
  integer(c_int32_t), parameter, public :: VORN_NOT_FINITE = 8
  ! target not met: the state found does not have the enthalpy or entropy asked for
  integer(c_int32_t), parameter, public :: VORN_TARGET_NOT_MET = 9
  ! no bracket of the vapour fraction: the saturation routines found neither point, or the flash did
  ! not reach the vapour fraction asked for
  integer(c_int32_t), parameter, public :: VORN_FRACTION_NOT_BRACKETED = 11
  ! no state with the vapour fraction asked for: the search did not converge in 200 evaluations
  integer(c_int32_t), parameter, public :: VORN_FRACTION_NOT_CONVERGED = 12
  ! no state with the vapour fraction asked for: the flash's vapour fraction jumps across it
  integer(c_int32_t), parameter, public :: VORN_FRACTION_JUMP = 13
  ! not available on this model
  integer(c_int32_t), parameter, public :: VORN_MODEL_NOT_AVAILABLE = 14
  ! the model's solver did not converge (no density root of a phase, no phase equilibrium, or no
  ! pressure with the density asked for)
  integer(c_int32_t), parameter, public :: VORN_MODEL_NOT_CONVERGED = 15
  ! the state has two phases: the derived properties are those of one phase
  integer(c_int32_t), parameter, public :: VORN_TWO_PHASE = 16
  ! no liquid-side density root
  integer(c_int32_t), parameter, public :: VORN_NO_LIQUID_ROOT = 56
  ! no vapour-side density root
  integer(c_int32_t), parameter, public :: VORN_NO_VAPOUR_ROOT = 57
  ! isothermal flash: 20 passes without convergence
  integer(c_int32_t), parameter, public :: VORN_FLASH_NOT_CONVERGED = 58
  ! saturation-temperature refinement did not converge (or found identical phases)
  integer(c_int32_t), parameter, public :: VORN_TSAT_REFINEMENT = 65
  ! saturation-pressure search failed (pass limit, flash failure, identical phases, or no dew
  ! pressure within 300 kPa of the ideal one)
  integer(c_int32_t), parameter, public :: VORN_PSAT_FAILED = 66
  ! Newton solver: 100 steps without residuals of 1e-12 (or a singular system)
  integer(c_int32_t), parameter, public :: VORN_NEWTON_NOT_CONVERGED = 80
  ! Newton saturation solver: the saturation point lies outside the equation of state's temperature
  ! window (or outside 1 Pa to 20 MPa); vorn_ph/vorn_ps: the enthalpy or entropy lies outside
  ! 63.15..373.15 K at that pressure
  integer(c_int32_t), parameter, public :: VORN_NEWTON_OUTSIDE_RANGE = 81
  ! Newton solver: the point found has two identical phases (or the vapour denser than the liquid):
  ! no saturation state there
  integer(c_int32_t), parameter, public :: VORN_NEWTON_TRIVIAL = 82

  ! The length of a record.
  integer, parameter, public :: VORN_RECORD_FIELDS = 80

  ! Record fields: 1-based positions in rec(VORN_RECORD_FIELDS), field n of the documentation at
  ! rec(n) (the header's constants of the same names are the 0-based indexes). The comments are
  ! vorn_field_info's quantity and unit.
  integer, parameter, public :: VORN_FIELD_PRESSURE = 1                        ! pressure, Pa
  integer, parameter, public :: VORN_FIELD_TEMPERATURE = 2                     ! temperature, K
  integer, parameter, public :: VORN_FIELD_LIQUID_FRACTION = 3                 ! liquid molar fraction, mol/mol
  integer, parameter, public :: VORN_FIELD_VAPOUR_FRACTION = 4                 ! vapour molar fraction, mol/mol
  integer, parameter, public :: VORN_FIELD_LIQUID_ENTHALPY = 5                 ! molar enthalpy, J/mol
  integer, parameter, public :: VORN_FIELD_VAPOUR_ENTHALPY = 6                 ! molar enthalpy, J/mol
  integer, parameter, public :: VORN_FIELD_LIQUID_ENTROPY = 7                  ! molar entropy, J/(mol K)
  integer, parameter, public :: VORN_FIELD_VAPOUR_ENTROPY = 8                  ! molar entropy, J/(mol K)
  integer, parameter, public :: VORN_FIELD_LIQUID_MASS_DENSITY = 9             ! mass density, kg/m3
  integer, parameter, public :: VORN_FIELD_VAPOUR_MASS_DENSITY = 10            ! mass density, kg/m3
  integer, parameter, public :: VORN_FIELD_LIQUID_MOLAR_VOLUME = 11            ! molar volume, dm3/mol
  integer, parameter, public :: VORN_FIELD_VAPOUR_MOLAR_VOLUME = 12            ! molar volume, dm3/mol
  integer, parameter, public :: VORN_FIELD_LIQUID_MOLAR_DENSITY = 13           ! molar density, mol/dm3
  integer, parameter, public :: VORN_FIELD_VAPOUR_MOLAR_DENSITY = 14           ! molar density, mol/dm3
  integer, parameter, public :: VORN_FIELD_LIQUID_CP_COPY = 15                 ! isobaric heat capacity cp, a copy of field 17, J/(mol K)
  integer, parameter, public :: VORN_FIELD_VAPOUR_CV = 16                      ! isochoric heat capacity cv, J/(mol K)
  integer, parameter, public :: VORN_FIELD_LIQUID_CP = 17                      ! isobaric heat capacity cp, J/(mol K)
  integer, parameter, public :: VORN_FIELD_VAPOUR_CP = 18                      ! isobaric heat capacity cp, J/(mol K)
  integer, parameter, public :: VORN_FIELD_LIQUID_Z = 19                       ! compressibility factor Z
  integer, parameter, public :: VORN_FIELD_VAPOUR_Z = 20                       ! compressibility factor Z
  integer, parameter, public :: VORN_FIELD_LIQUID_VISCOSITY_CS = 21            ! viscosity, corresponding states, Pa s
  integer, parameter, public :: VORN_FIELD_VAPOUR_VISCOSITY_CS = 22            ! viscosity, corresponding states, Pa s
  integer, parameter, public :: VORN_FIELD_LIQUID_CONDUCTIVITY_CS = 23         ! thermal conductivity, corr. states, W/(m K)
  integer, parameter, public :: VORN_FIELD_VAPOUR_CONDUCTIVITY_CS = 24         ! thermal conductivity, corr. states, W/(m K)
  integer, parameter, public :: VORN_FIELD_MIXTURE_ENTHALPY = 25               ! molar enthalpy, J/mol
  integer, parameter, public :: VORN_FIELD_MIXTURE_ENTROPY = 26                ! molar entropy, J/(mol K)
  integer, parameter, public :: VORN_FIELD_MIXTURE_MASS_DENSITY = 27           ! mass density, kg/m3
  integer, parameter, public :: VORN_FIELD_MIXTURE_VISCOSITY_CS = 28           ! viscosity, corresponding states, Pa s
  integer, parameter, public :: VORN_FIELD_MIXTURE_MOLAR_MASS = 29             ! molar mass, kg/mol
  integer, parameter, public :: VORN_FIELD_SURFACE_TENSION = 30                ! surface tension, N/m
  integer, parameter, public :: VORN_FIELD_LIQUID_MOLAR_MASS = 31              ! molar mass, kg/mol
  integer, parameter, public :: VORN_FIELD_VAPOUR_MOLAR_MASS = 32              ! molar mass, kg/mol
  integer, parameter, public :: VORN_FIELD_LIQUID_VOLUME_FRACTION = 33         ! liquid volume fraction, m3/m3
  integer, parameter, public :: VORN_FIELD_LIQUID_VISCOSITY_KT = 35            ! viscosity, kinetic theory, Pa s
  integer, parameter, public :: VORN_FIELD_VAPOUR_VISCOSITY_KT = 36            ! viscosity, kinetic theory, Pa s
  integer, parameter, public :: VORN_FIELD_LIQUID_CONDUCTIVITY_KT = 37         ! thermal conductivity, kin. theory, W/(m K)
  integer, parameter, public :: VORN_FIELD_VAPOUR_CONDUCTIVITY_KT = 38         ! thermal conductivity, kin. theory, W/(m K)
  integer, parameter, public :: VORN_FIELD_MIXTURE_VISCOSITY_KT = 39           ! viscosity, kinetic theory, Pa s
  integer, parameter, public :: VORN_FIELD_LIQUID_X_N2 = 40                    ! mole fraction N2, mol/mol
  integer, parameter, public :: VORN_FIELD_LIQUID_X_AR = 41                    ! mole fraction Ar, mol/mol
  integer, parameter, public :: VORN_FIELD_LIQUID_X_O2 = 42                    ! mole fraction O2, mol/mol
  integer, parameter, public :: VORN_FIELD_VAPOUR_Y_N2 = 60                    ! mole fraction N2, mol/mol
  integer, parameter, public :: VORN_FIELD_VAPOUR_Y_AR = 61                    ! mole fraction Ar, mol/mol
  integer, parameter, public :: VORN_FIELD_VAPOUR_Y_O2 = 62                    ! mole fraction O2, mol/mol

  ! The block of a field (vorn_field_block): a value of the system, of the liquid, of the vapour, or
  ! the surface tension (written for two phases).
  integer(c_int32_t), parameter, public :: VORN_FIELD_BLOCK_ALWAYS = 0
  integer(c_int32_t), parameter, public :: VORN_FIELD_BLOCK_LIQUID = 1
  integer(c_int32_t), parameter, public :: VORN_FIELD_BLOCK_VAPOUR = 2
  integer(c_int32_t), parameter, public :: VORN_FIELD_BLOCK_SURFACE_TENSION = 3

  ! The models of a workspace (vorn_workspace_set_model) and of the batches that take one.
  integer(c_int32_t), parameter, public :: VORN_MODEL_LEGACY = 0
  integer(c_int32_t), parameter, public :: VORN_MODEL_REFERENCE = 1

  ! kind of vorn_tsat and vorn_psat.
  integer(c_int32_t), parameter, public :: VORN_KIND_DEW = 0
  integer(c_int32_t), parameter, public :: VORN_KIND_BUBBLE = 1

  ! The derived properties of a one-phase state (vorn_derived): VORN_DERIVED_FIELDS values;
  ! vorn_field_info describes position k as field VORN_DERIVED_FIELD_BASE + k.
  integer, parameter, public :: VORN_DERIVED_FIELDS = 8
  integer, parameter, public :: VORN_DERIVED_FIELD_BASE = 100

  ! 1-based positions in derived(VORN_DERIVED_FIELDS).
  integer, parameter, public :: VORN_DERIVED_SPEED_OF_SOUND = 1                ! speed of sound, m/s
  integer, parameter, public :: VORN_DERIVED_JOULE_THOMSON = 2                 ! Joule-Thomson coefficient (dT/dP)_h, K/Pa
  integer, parameter, public :: VORN_DERIVED_ISOTHERMAL_COMPRESSIBILITY = 3    ! isothermal compressibility, 1/Pa
  integer, parameter, public :: VORN_DERIVED_ISOBARIC_EXPANSIVITY = 4          ! isobaric expansivity, 1/K
  integer, parameter, public :: VORN_DERIVED_CP = 5                            ! isobaric heat capacity cp, J/(mol K)
  integer, parameter, public :: VORN_DERIVED_CV = 6                            ! isochoric heat capacity cv, J/(mol K)

  ! Physical-validity warnings of a record (bits of vorn_record_warnings): the name of each bit
  ! (vorn_warning_name) and its text (vorn_warning_message).
  ! impossible_heat_capacity: thermodynamically impossible state: a phase with cp <= 0, or a vapour
  ! with cv <= 0 or cp < cv; the equation of state is extrapolated far outside its data and the
  ! caloric values of this state are meaningless
  integer(c_int32_t), parameter, public :: VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY = 1
  ! below_triple_point: the temperature lies below the lowest triple point of the components in the
  ! liquid (N2 63.15 K, Ar 83.81 K, O2 54.36 K): the liquid would be solid, and the liquid values
  ! are an extrapolation of the model
  integer(c_int32_t), parameter, public :: VORN_WARNING_BELOW_TRIPLE_POINT = 2
  ! composition_out_of_range: a mole fraction of a phase lies outside [0, 1]: the phase compositions
  ! are not a physical mixture (a feed that does not sum to 1, or a saturation search that ended off
  ! the composition range)
  integer(c_int32_t), parameter, public :: VORN_WARNING_COMPOSITION = 4
  ! near_critical: the two phases' molar densities agree within 5 %: the state is close to a
  ! critical point, where the model's phase split and properties are poorly determined
  integer(c_int32_t), parameter, public :: VORN_WARNING_NEAR_CRITICAL = 8
  ! inverted_phases: the vapour is denser (kg/m3) than the liquid: the phases are not a physical
  ! vapour-liquid pair
  integer(c_int32_t), parameter, public :: VORN_WARNING_INVERTED_PHASES = 16
  ! incipient_not_normalised: the incipient phase's mole fractions do not sum to 1 within 1e-6 (the
  ! saturation search's residual): normalise that composition before using it as a feed
  integer(c_int32_t), parameter, public :: VORN_WARNING_INCIPIENT_NOT_NORMALISED = 32
  ! liquid_cp_inaccurate: the liquid's heat capacity lies outside the model's validated accuracy
  ! (more than 10 % from the reference equations: cold oxygen- or argon-rich liquid, e.g. O2 +35 %
  ! at 80 K, Ar +20 % at 87.3 K; nitrogen-rich liquid below about 80 K, e.g. air -11 % at 78.8 K):
  ! the liquid cp and the cold liquid's enthalpy and entropy differences are off by as much; use the
  ! reference model (VORN_MODEL_REFERENCE) for them
  integer(c_int32_t), parameter, public :: VORN_WARNING_LIQUID_CP_INACCURATE = 64
  ! kvalue_high_pressure: a bubble or dew point of the K-value correlation alone (BUBBLE, DEW,
  ! vorn_bubble, vorn_dew) above 1.9 MPa, where it departs from the equation-of-state saturation
  ! routines by more than 0.1 K (air's bubble point 0.39 K low at 3 MPa) and vorn_dew can fail: use
  ! vorn_tsat at a pressure or vorn_psat at a temperature
  integer(c_int32_t), parameter, public :: VORN_WARNING_KVALUE_PRESSURE = 128
  ! END GENERATED constants

  ! BEGIN GENERATED interfaces: written by scripts/gen-bindings.py, do not edit
  interface
    ! ------------------------------------------------------------------
    ! Legacy routines (one shared static workspace; not re-entrant)
    ! ------------------------------------------------------------------
    ! Equilibrium state at temperature T [K] and pressure P [Pa].
    integer(c_int32_t) function HTVN(z, P, T, rec, status) bind(C, name="HTVN")
      import :: c_double, c_int32_t
      real(c_double), intent(in) :: z(3), P, T
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    ! Temperature and state at pressure P [Pa] and molar enthalpy h [J/mol].
    integer(c_int32_t) function THVN(z, P, h, rec, status) bind(C, name="THVN")
      import :: c_double, c_int32_t
      real(c_double), intent(in) :: z(3), P, h
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    ! Temperature and state at pressure P [Pa] and molar entropy s [J/(mol K)].
    integer(c_int32_t) function TSVN(z, P, s, rec, status) bind(C, name="TSVN")
      import :: c_double, c_int32_t
      real(c_double), intent(in) :: z(3), P, s
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    ! Saturation temperature at P [Pa]; L == 0 dew point, else bubble point; on success L holds 0 or
    ! 1.
    integer(c_int32_t) function TLVN(x, P, L, rec, status) bind(C, name="TLVN")
      import :: c_double, c_int32_t
      real(c_double), intent(in) :: x(3), P
      real(c_double), intent(inout) :: L, rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    ! Saturation pressure at T [K]; L == 0 dew point (set to 0), else bubble point with liquid
    ! fraction L (unchanged); L outside [0, 1] is invalid input (VORN_INVALID_INPUT).
    integer(c_int32_t) function PLVN(x, T, L, rec, status) bind(C, name="PLVN")
      import :: c_double, c_int32_t
      real(c_double), intent(in) :: x(3), T
      real(c_double), intent(inout) :: L, rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    ! Bubble point at P [Pa] by the K-value model; always writes rec (there is no status).
    integer(c_int32_t) function BUBBLE(x, P, rec) bind(C, name="BUBBLE")
      import :: c_double, c_int32_t
      real(c_double), intent(in) :: x(3), P
      real(c_double), intent(inout) :: rec(80)
    end function
    ! Dew point at P [Pa] by the K-value model; as BUBBLE.
    integer(c_int32_t) function DEW(y, P, rec) bind(C, name="DEW")
      import :: c_double, c_int32_t
      real(c_double), intent(in) :: y(3), P
      real(c_double), intent(inout) :: rec(80)
    end function

    ! ------------------------------------------------------------------
    ! Re-entrant workspace API.
    ! ------------------------------------------------------------------
    ! Bytes needed for a workspace (memory must be aligned to 16 bytes).
    integer(c_size_t) function vorn_workspace_size() bind(C, name="vorn_workspace_size")
      import :: c_size_t
    end function
    ! Initialise caller-owned memory of vorn_workspace_size() bytes to the at-load state; returns it
    ! as a workspace (NULL if memory is NULL or misaligned).
    type(c_ptr) function vorn_workspace_init(memory) bind(C, name="vorn_workspace_init")
      import :: c_ptr
      type(c_ptr), value :: memory
    end function
    ! Allocate and initialise a workspace (NULL when out of memory).
    type(c_ptr) function vorn_workspace_create() bind(C, name="vorn_workspace_create")
      import :: c_ptr
    end function
    ! Free a workspace made by vorn_workspace_create.
    subroutine vorn_workspace_destroy(ws) bind(C, name="vorn_workspace_destroy")
      import :: c_ptr
      type(c_ptr), value :: ws
    end subroutine
    ! Back to the at-load state (all working storage zero).
    subroutine vorn_workspace_reset(ws) bind(C, name="vorn_workspace_reset")
      import :: c_ptr
      type(c_ptr), value :: ws
    end subroutine

    ! ------------------------------------------------------------------
    ! Models.
    ! ------------------------------------------------------------------
    ! Chooses the workspace's model: 0, or VORN_INVALID_INPUT for a NULL workspace or an unknown
    ! model (nothing changed).
    integer(c_int32_t) function vorn_workspace_set_model(ws, model) &
        bind(C, name="vorn_workspace_set_model")
      import :: c_ptr, c_int32_t
      type(c_ptr), value :: ws
      integer(c_int32_t), value :: model
    end function
    ! The workspace's model (VORN_MODEL_*), -1 for a NULL workspace.
    integer(c_int32_t) function vorn_workspace_model(ws) bind(C, name="vorn_workspace_model")
      import :: c_ptr, c_int32_t
      type(c_ptr), value :: ws
    end function
    integer(c_int32_t) function vorn_htvn(ws, z, P, T, rec, status) bind(C, name="vorn_htvn")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: z(3), P, T
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    integer(c_int32_t) function vorn_thvn(ws, z, P, h, rec, status) bind(C, name="vorn_thvn")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: z(3), P, h
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    integer(c_int32_t) function vorn_tsvn(ws, z, P, s, rec, status) bind(C, name="vorn_tsvn")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: z(3), P, s
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    integer(c_int32_t) function vorn_tlvn(ws, x, P, L, rec, status) bind(C, name="vorn_tlvn")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: x(3), P
      real(c_double), intent(inout) :: L, rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    integer(c_int32_t) function vorn_plvn(ws, x, T, L, rec, status) bind(C, name="vorn_plvn")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: x(3), T
      real(c_double), intent(inout) :: L, rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    ! As BUBBLE/DEW, plus a status: VORN_SAT_NOT_CONVERGED or VORN_SAT_TRIVIAL (the record is still
    ! written as the legacy routine writes it).
    integer(c_int32_t) function vorn_bubble(ws, x, P, rec, status) bind(C, name="vorn_bubble")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: x(3), P
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    integer(c_int32_t) function vorn_dew(ws, y, P, rec, status) bind(C, name="vorn_dew")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: y(3), P
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    ! States at a given molar vapour fraction q, 0 <= q <= 1 (field 4 of the record): vorn_pq the
    ! temperature at pressure P [Pa], vorn_tq the pressure at temperature T [K] at which HTVN's
    ! isothermal flash splits the feed z with vapour fraction q.
    integer(c_int32_t) function vorn_pq(ws, z, P, q, rec, status) bind(C, name="vorn_pq")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: z(3), P, q
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    integer(c_int32_t) function vorn_tq(ws, z, T, q, rec, status) bind(C, name="vorn_tq")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: z(3), T, q
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function

    ! ------------------------------------------------------------------
    ! Saturation points by Newton steps (new code path, not the legacy algorithms).
    ! ------------------------------------------------------------------
    ! Saturation temperature at P [Pa].
    integer(c_int32_t) function vorn_tsat(ws, x, P, kind, rec, status) bind(C, name="vorn_tsat")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: x(3), P
      integer(c_int32_t), value :: kind
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    ! Saturation pressure at T [K] (inside the equation of state's window).
    integer(c_int32_t) function vorn_psat(ws, x, T, kind, rec, status) bind(C, name="vorn_psat")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: x(3), T
      integer(c_int32_t), value :: kind
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function

    ! ------------------------------------------------------------------
    ! Temperature from enthalpy h [J/mol] (vorn_ph) or entropy s [J/(mol K)] (vorn_ps) at P [Pa] in
    ! 63.15..373.15 K on the model's own state.
    ! ------------------------------------------------------------------
    integer(c_int32_t) function vorn_ph(ws, z, P, h, rec, status) bind(C, name="vorn_ph")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: z(3), P, h
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    integer(c_int32_t) function vorn_ps(ws, z, P, s, rec, status) bind(C, name="vorn_ps")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: z(3), P, s
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function

    ! ------------------------------------------------------------------
    ! States on the workspace's model.
    ! ------------------------------------------------------------------
    integer(c_int32_t) function vorn_state(ws, z, P, T, rec, status) bind(C, name="vorn_state")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: z(3), P, T
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    integer(c_int32_t) function vorn_trho(ws, z, T, rho, rec, status) bind(C, name="vorn_trho")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: z(3), T, rho
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function

    ! ------------------------------------------------------------------
    ! Properties beyond the record, of a one-phase state, in a second array of VORN_DERIVED_FIELDS
    ! doubles.
    ! ------------------------------------------------------------------
    ! The derived properties of the one-phase state a record describes (from any routine, of either
    ! model), on the workspace's model, at the record's temperature (field 2) and its phase's molar
    ! density and composition (the liquid block when field 3 is 1, the vapour block when it is 0).
    integer(c_int32_t) function vorn_derived(ws, rec, derived, status) bind(C, name="vorn_derived")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: rec(80)
      real(c_double), intent(inout) :: derived(8)
      integer(c_int32_t), intent(inout) :: status
    end function

    ! ------------------------------------------------------------------
    ! Batch routines.
    ! ------------------------------------------------------------------
    integer(c_int32_t) function vorn_htvn_batch(count, z, P, T, rec, status, threads) &
        bind(C, name="vorn_htvn_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: z(3, *), P(*), T(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_thvn_batch(count, z, P, h, rec, status, threads) &
        bind(C, name="vorn_thvn_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: z(3, *), P(*), h(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_tsvn_batch(count, z, P, s, rec, status, threads) &
        bind(C, name="vorn_tsvn_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: z(3, *), P(*), s(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    ! L is read and written back per point, as TLVN does.
    integer(c_int32_t) function vorn_tlvn_batch(count, x, P, L, rec, status, threads) &
        bind(C, name="vorn_tlvn_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: x(3, *), P(*)
      real(c_double), intent(inout) :: L(*), rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_plvn_batch(count, x, T, L, rec, status, threads) &
        bind(C, name="vorn_plvn_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: x(3, *), T(*)
      real(c_double), intent(inout) :: L(*), rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_bubble_batch(count, x, P, rec, status, threads) &
        bind(C, name="vorn_bubble_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: x(3, *), P(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_dew_batch(count, y, P, rec, status, threads) &
        bind(C, name="vorn_dew_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: y(3, *), P(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    ! q: one vapour fraction per point; P (vorn_pq_batch) or T (vorn_tq_batch) one per point.
    integer(c_int32_t) function vorn_pq_batch(count, z, P, q, rec, status, threads) &
        bind(C, name="vorn_pq_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: z(3, *), P(*), q(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_tq_batch(count, z, T, q, rec, status, threads) &
        bind(C, name="vorn_tq_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: z(3, *), T(*), q(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    ! vorn_ph/vorn_ps for many points.
    integer(c_int32_t) function vorn_ph_batch(count, z, P, h, rec, status, threads) &
        bind(C, name="vorn_ph_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: z(3, *), P(*), h(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_ps_batch(count, z, P, s, rec, status, threads) &
        bind(C, name="vorn_ps_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: z(3, *), P(*), s(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    ! vorn_tsat/vorn_psat for many points, one kind for the whole batch.
    integer(c_int32_t) function vorn_tsat_batch(count, x, P, kind, rec, status, threads) &
        bind(C, name="vorn_tsat_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: x(3, *), P(*)
      integer(c_int32_t), value :: kind
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_psat_batch(count, x, T, kind, rec, status, threads) &
        bind(C, name="vorn_psat_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: x(3, *), T(*)
      integer(c_int32_t), value :: kind
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    ! vorn_state, vorn_trho and vorn_derived for many points on the model given (VORN_MODEL_*; an
    ! unknown model is treated as a NULL array: every status VORN_INVALID_INPUT, nothing written).
    integer(c_int32_t) function vorn_state_batch(model, count, z, P, T, rec, status, threads) &
        bind(C, name="vorn_state_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_int32_t), value :: model
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: z(3, *), P(*), T(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_trho_batch(model, count, z, T, rho, rec, status, threads) &
        bind(C, name="vorn_trho_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_int32_t), value :: model
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: z(3, *), T(*), rho(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_derived_batch(model, count, rec, derived, status, threads) &
        bind(C, name="vorn_derived_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_int32_t), value :: model
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: rec(80, *)
      real(c_double), intent(inout) :: derived(8, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    ! vorn_tsat_batch ... vorn_tq_batch on the model given (VORN_MODEL_*, an unknown one as for
    ! vorn_state_batch): on VORN_MODEL_LEGACY exactly the batches above, on VORN_MODEL_REFERENCE the
    ! reference model's routines.
    integer(c_int32_t) function vorn_tsat_batch_model(model, count, x, P, kind, rec, status, &
        threads) &
        bind(C, name="vorn_tsat_batch_model")
      import :: c_size_t, c_double, c_int32_t
      integer(c_int32_t), value :: model
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: x(3, *), P(*)
      integer(c_int32_t), value :: kind
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_psat_batch_model(model, count, x, T, kind, rec, status, &
        threads) &
        bind(C, name="vorn_psat_batch_model")
      import :: c_size_t, c_double, c_int32_t
      integer(c_int32_t), value :: model
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: x(3, *), T(*)
      integer(c_int32_t), value :: kind
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_ph_batch_model(model, count, z, P, h, rec, status, threads) &
        bind(C, name="vorn_ph_batch_model")
      import :: c_size_t, c_double, c_int32_t
      integer(c_int32_t), value :: model
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: z(3, *), P(*), h(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_ps_batch_model(model, count, z, P, s, rec, status, threads) &
        bind(C, name="vorn_ps_batch_model")
      import :: c_size_t, c_double, c_int32_t
      integer(c_int32_t), value :: model
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: z(3, *), P(*), s(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_pq_batch_model(model, count, z, P, q, rec, status, threads) &
        bind(C, name="vorn_pq_batch_model")
      import :: c_size_t, c_double, c_int32_t
      integer(c_int32_t), value :: model
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: z(3, *), P(*), q(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    integer(c_int32_t) function vorn_tq_batch_model(model, count, z, T, q, rec, status, threads) &
        bind(C, name="vorn_tq_batch_model")
      import :: c_size_t, c_double, c_int32_t
      integer(c_int32_t), value :: model
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: z(3, *), T(*), q(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function
    ! Starts the batch routines' worker pool with threads in all, the calling thread of a batch
    ! counted (threads - 1 workers; 0: one thread per core; at most one per core).
    integer(c_int32_t) function vorn_pool_start(threads) bind(C, name="vorn_pool_start")
      import :: c_int32_t
      integer(c_int32_t), value :: threads
    end function
    ! Stops the worker pool: waits for the batch it runs, ends and joins every worker thread and
    ! frees their workspaces.
    subroutine vorn_pool_stop() bind(C, name="vorn_pool_stop")
    end subroutine

    ! ------------------------------------------------------------------
    ! Phase envelope.
    ! ------------------------------------------------------------------
    integer(c_int32_t) function vorn_envelope(ws, model, z, capacity, T, P, rho_liquid, &
        rho_vapour, dew, count, critical, cricondenbar, cricondentherm, status) &
        bind(C, name="vorn_envelope")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      integer(c_int32_t), value :: model
      real(c_double), intent(in) :: z(3)
      integer(c_int32_t), value :: capacity
      real(c_double), intent(inout) :: T(*), P(*), rho_liquid(*), rho_vapour(*)
      integer(c_int32_t), intent(inout) :: dew(*), count
      real(c_double), intent(inout) :: critical(3), cricondenbar(2), cricondentherm(2)
      integer(c_int32_t), intent(inout) :: status
    end function

    ! ------------------------------------------------------------------
    ! Physical-validity warnings.
    ! ------------------------------------------------------------------
    ! The VORN_WARNING_* bits that apply to a record of VORN_RECORD_FIELDS doubles (0 when none
    ! does, or rec is NULL), any routine's: every bit but VORN_WARNING_KVALUE_PRESSURE.
    integer(c_int32_t) function vorn_record_warnings(rec) bind(C, name="vorn_record_warnings")
      import :: c_double, c_int32_t
      real(c_double), intent(in) :: rec(80)
    end function
    ! The same for a record of BUBBLE, DEW, vorn_bubble or vorn_dew (and their batches):
    ! vorn_record_warnings's bits and VORN_WARNING_KVALUE_PRESSURE.
    integer(c_int32_t) function vorn_bubble_dew_warnings(rec) &
        bind(C, name="vorn_bubble_dew_warnings")
      import :: c_double, c_int32_t
      real(c_double), intent(in) :: rec(80)
    end function
    ! Temperature window (K, open interval) in which the equation of state is defined; HTVN and PLVN
    ! reject temperatures outside it.
    real(c_double) function vorn_temperature_low() bind(C, name="vorn_temperature_low")
      import :: c_double
    end function
    real(c_double) function vorn_temperature_high() bind(C, name="vorn_temperature_high")
      import :: c_double
    end function
    ! Triple-point temperature (K) of a component, by its index in a composition (0 nitrogen 63.15,
    ! 1 argon 83.81, 2 oxygen 54.36: the values of VORN_WARNING_BELOW_TRIPLE_POINT); NaN for any
    ! other index.
    real(c_double) function vorn_triple_point(component) bind(C, name="vorn_triple_point")
      import :: c_double, c_int32_t
      integer(c_int32_t), value :: component
    end function
  end interface
  ! END GENERATED interfaces

  private :: fortran_string

contains

  ! The library's English text for a status code ("unknown status" for a
  ! code it does not know).
  function vorn_status_message(code) result(text)
    integer(c_int32_t), intent(in) :: code
    character(len=:), allocatable :: text
    interface
      type(c_ptr) function c_status_message(code) bind(C, name="vorn_status_message")
        import :: c_ptr, c_int32_t
        integer(c_int32_t), value :: code
      end function
    end interface
    text = fortran_string(c_status_message(code))
    if (len(text) == 0) text = "unknown status"
  end function

  ! The name ("VORN_NOT_BRACKETED") and text of a status code: 0 for a
  ! status code of the library, 1 otherwise (name and message then empty).
  integer(c_int32_t) function vorn_status_info(code, name, message) result(known)
    integer(c_int32_t), intent(in) :: code
    character(len=:), allocatable, intent(out) :: name, message
    interface
      integer(c_int32_t) function c_status_info(code, name, message) &
          bind(C, name="vorn_status_info")
        import :: c_int32_t, c_ptr
        integer(c_int32_t), value :: code
        type(c_ptr), intent(out) :: name, message
      end function
    end interface
    type(c_ptr) :: c_name, c_message

    c_name = c_null_ptr
    c_message = c_null_ptr
    known = c_status_info(code, c_name, c_message)
    name = fortran_string(c_name)
    message = fortran_string(c_message)
  end function

  ! Description of record field number `field` (1-based, a VORN_FIELD_*
  ! value of this module): its key ("liquid_enthalpy"), quantity ("molar
  ! enthalpy") and SI unit ("J/mol"). Returns VORN_OK, or VORN_INVALID_INPUT
  ! for a number that holds no field (the outputs are then empty).
  integer(c_int32_t) function vorn_field_info(field, key, quantity, unit) result(code)
    integer, intent(in) :: field
    character(len=:), allocatable, intent(out) :: key, quantity, unit
    interface
      integer(c_int32_t) function c_field_info(index, key, quantity, unit) &
          bind(C, name="vorn_field_info")
        import :: c_int32_t, c_ptr
        integer(c_int32_t), value :: index
        type(c_ptr), intent(out) :: key, quantity, unit
      end function
    end interface
    type(c_ptr) :: c_key, c_quantity, c_unit

    c_key = c_null_ptr
    c_quantity = c_null_ptr
    c_unit = c_null_ptr
    code = c_field_info(int(field - 1, c_int32_t), c_key, c_quantity, c_unit)
    key = fortran_string(c_key)
    quantity = fortran_string(c_quantity)
    unit = fortran_string(c_unit)
  end function

  ! The block (VORN_FIELD_BLOCK_*) of record field number `field` (1-based),
  ! or -1 for a number that holds no field.
  pure integer(c_int32_t) function vorn_field_block(field) result(block)
    integer, intent(in) :: field
    interface
      pure integer(c_int32_t) function c_field_block(index) bind(C, name="vorn_field_block")
        import :: c_int32_t
        integer(c_int32_t), value :: index
      end function
    end interface
    block = c_field_block(int(field - 1, c_int32_t))
  end function

  ! Where the value of field number `field` (1-based; a derived value:
  ! VORN_DERIVED_FIELD_BASE + position) comes from on a model (VORN_MODEL_*):
  ! "legacy model", "reference equations of state", "legacy kinetic-theory
  ! method at the reference state" ...; empty for no field or an unknown model.
  function vorn_field_source(model, field) result(text)
    integer(c_int32_t), intent(in) :: model
    integer, intent(in) :: field
    character(len=:), allocatable :: text
    interface
      type(c_ptr) function c_field_source(model, index) bind(C, name="vorn_field_source")
        import :: c_int32_t, c_ptr
        integer(c_int32_t), value :: model, index
      end function
    end interface
    text = fortran_string(c_field_source(model, int(field - 1, c_int32_t)))
  end function

  ! The library's version, "MAJOR.MINOR.PATCH".
  function vorn_version() result(text)
    character(len=:), allocatable :: text
    interface
      type(c_ptr) function c_version() bind(C, name="vorn_version")
        import :: c_ptr
      end function
    end interface
    text = fortran_string(c_version())
  end function

  ! The identifier ("near_critical") and the English text of one warning
  ! bit (VORN_WARNING_*); "" and "unknown warning" for anything else.
  function vorn_warning_name(bit) result(text)
    integer(c_int32_t), intent(in) :: bit
    character(len=:), allocatable :: text
    interface
      type(c_ptr) function c_warning_name(bit) bind(C, name="vorn_warning_name")
        import :: c_ptr, c_int32_t
        integer(c_int32_t), value :: bit  ! uint32_t in C; the bits are below 2**31
      end function
    end interface
    text = fortran_string(c_warning_name(bit))
  end function

  function vorn_warning_message(bit) result(text)
    integer(c_int32_t), intent(in) :: bit
    character(len=:), allocatable :: text
    interface
      type(c_ptr) function c_warning_message(bit) bind(C, name="vorn_warning_message")
        import :: c_ptr, c_int32_t
        integer(c_int32_t), value :: bit
      end function
    end interface
    text = fortran_string(c_warning_message(bit))
  end function

  ! Which argument a status 1 (VORN_INVALID_INPUT) of a call comes from, as
  ! text naming it: the composition z and the inputs the routine took (P,
  ! T, h, s, q, all optional, by name: vorn_input_fault(z, P=P, T=T)); ""
  ! when every one given is one the routines take. The arguments of every
  ! routine are in the C order (z, P, T for HTVN), as in every binding.
  function vorn_input_fault(z, P, T, h, s, q) result(text)
    real(c_double), intent(in) :: z(3)
    real(c_double), intent(in), optional :: P, T, h, s, q
    character(len=:), allocatable :: text
    character(len=32) :: a, b, c

    text = ""
    if (present(P)) then
      if (.not. (P > 0.0_c_double .and. P <= huge(P))) then
        write(a, '(g0)') P
        text = "P = " // trim(a) // " Pa is not a positive pressure"
        return
      end if
    end if
    if (present(T)) then
      if (.not. (T > vorn_temperature_low() .and. T < vorn_temperature_high())) then
        write(a, '(g0)') T
        write(b, '(f0.4)') vorn_temperature_low()
        write(c, '(f0.3)') vorn_temperature_high()
        text = "T = " // trim(a) // " K lies outside the temperature window " // trim(b) // &
               " K < T < " // trim(c) // " K"
        return
      end if
    end if
    if (present(q)) then
      if (.not. (q >= 0.0_c_double .and. q <= 1.0_c_double)) then
        write(a, '(g0)') q
        text = "q = " // trim(a) // " lies outside 0..1"
        return
      end if
    end if
    if (present(h)) then
      if (.not. (abs(h) <= huge(h))) then
        text = "h is not finite"
        return
      end if
    end if
    if (present(s)) then
      if (.not. (abs(s) <= huge(s))) then
        text = "s is not finite"
        return
      end if
    end if
    if (.not. (all(z >= 0.0_c_double) .and. all(abs(z) <= huge(z)) .and. sum(z) > 0.0_c_double)) &
      text = "the composition z is not mole fractions >= 0 with a positive sum"
  end function

  ! A constant C string of the library as a Fortran string ("" for NULL).
  function fortran_string(text) result(string)
    type(c_ptr), intent(in) :: text
    character(len=:), allocatable :: string
    integer, parameter :: longest = 1024  ! far above the library's longest text
    character(kind=c_char), pointer :: chars(:)
    integer :: n

    if (.not. c_associated(text)) then
      string = ""
      return
    end if
    call c_f_pointer(text, chars, [longest])
    n = 0
    do while (n < longest)
      if (chars(n + 1) == c_null_char) exit
      n = n + 1
    end do
    allocate(character(len=n) :: string)
    string = transfer(chars(1:n), string)
  end function

end module vorn32
