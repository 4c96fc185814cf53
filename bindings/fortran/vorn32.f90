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
!
! vorn_status_message, vorn_status_info, vorn_field_info, vorn_field_block, vorn_field_source,
! vorn_version,
! vorn_warning_name and vorn_warning_message are procedures
! of this module (libvorn32_fortran.a, or vorn32.f90 compiled with the
! program) that hand back Fortran strings and take 1-based field numbers.
!
! `use vorn32` also makes the kinds of iso_c_binding (c_double, c_int32_t,
! c_size_t, c_ptr) available.
module vorn32
  use, intrinsic :: iso_c_binding
  implicit none

  integer, parameter, public :: VORN_RECORD_FIELDS = 80

  ! Status codes (the status argument; vorn_status_message gives the text).
  integer(c_int32_t), parameter, public :: VORN_OK = 0                   ! success
  integer(c_int32_t), parameter, public :: VORN_INVALID_INPUT = 1        ! an argument not finite or outside its domain
  integer(c_int32_t), parameter, public :: VORN_NOT_BRACKETED = 2        ! THVN/TSVN: target not bracketed by 63.15..373.15 K
  integer(c_int32_t), parameter, public :: VORN_EVALUATION_LIMIT = 3     ! THVN/TSVN: evaluation limit reached (120 / 60)
  integer(c_int32_t), parameter, public :: VORN_TSAT_ESTIMATE = 4        ! TLVN: first estimate did not settle
  integer(c_int32_t), parameter, public :: VORN_TSAT_BRACKETING = 5      ! TLVN: 20 bracketing passes without success
  integer(c_int32_t), parameter, public :: VORN_SAT_NOT_CONVERGED = 6    ! vorn_bubble/vorn_dew: bisection did not converge
  integer(c_int32_t), parameter, public :: VORN_SAT_TRIVIAL = 7          ! vorn_bubble/vorn_dew: the two phases identical
  integer(c_int32_t), parameter, public :: VORN_NOT_FINITE = 8           ! the result would hold a non-finite number
  integer(c_int32_t), parameter, public :: VORN_TARGET_NOT_MET = 9       ! THVN/TSVN: the state found misses the target h or s
  integer(c_int32_t), parameter, public :: VORN_FRACTION_NOT_BRACKETED = 11 ! vorn_pq/vorn_tq: no bracket of the vapour fraction
  integer(c_int32_t), parameter, public :: VORN_FRACTION_NOT_CONVERGED = 12 ! vorn_pq/vorn_tq: no convergence in 200 evaluations
  integer(c_int32_t), parameter, public :: VORN_FRACTION_JUMP = 13       ! vorn_pq/vorn_tq: the flash's fraction jumps across q
  integer(c_int32_t), parameter, public :: VORN_MODEL_NOT_AVAILABLE = 14 ! not available on the model asked for
  integer(c_int32_t), parameter, public :: VORN_MODEL_NOT_CONVERGED = 15 ! vorn_state/vorn_trho: the model's solver did not converge
  integer(c_int32_t), parameter, public :: VORN_TWO_PHASE = 16           ! vorn_derived: the record holds two phases
  integer(c_int32_t), parameter, public :: VORN_NO_LIQUID_ROOT = 56      ! no liquid-side density root
  integer(c_int32_t), parameter, public :: VORN_NO_VAPOUR_ROOT = 57      ! no vapour-side density root
  integer(c_int32_t), parameter, public :: VORN_FLASH_NOT_CONVERGED = 58 ! isothermal flash: 20 passes without convergence
  integer(c_int32_t), parameter, public :: VORN_TSAT_REFINEMENT = 65     ! TLVN: refinement failed or identical phases
  integer(c_int32_t), parameter, public :: VORN_PSAT_FAILED = 66         ! PLVN: pass limits, flash failure, identical phases, no dew pressure
  integer(c_int32_t), parameter, public :: VORN_NEWTON_NOT_CONVERGED = 80 ! vorn_tsat/vorn_psat: no residuals of 1e-12 in 100 steps
  integer(c_int32_t), parameter, public :: VORN_NEWTON_OUTSIDE_RANGE = 81 ! vorn_tsat/vorn_psat: point outside the T window or 1 Pa..20 MPa
  integer(c_int32_t), parameter, public :: VORN_NEWTON_TRIVIAL = 82       ! vorn_tsat/vorn_psat: identical phases found

  ! The models of a workspace (vorn_workspace_set_model) and of the batches
  ! that take one.
  integer(c_int32_t), parameter, public :: VORN_MODEL_LEGACY = 0
  integer(c_int32_t), parameter, public :: VORN_MODEL_REFERENCE = 1

  ! The derived properties of a one-phase state (vorn_derived): 1-based
  ! positions in derived(VORN_DERIVED_FIELDS); vorn_field_info describes
  ! position k as field VORN_DERIVED_FIELD_BASE + k.
  integer, parameter, public :: VORN_DERIVED_FIELDS = 8
  integer, parameter, public :: VORN_DERIVED_FIELD_BASE = 100
  integer, parameter, public :: VORN_DERIVED_SPEED_OF_SOUND = 1              ! m/s
  integer, parameter, public :: VORN_DERIVED_JOULE_THOMSON = 2               ! K/Pa
  integer, parameter, public :: VORN_DERIVED_ISOTHERMAL_COMPRESSIBILITY = 3  ! 1/Pa
  integer, parameter, public :: VORN_DERIVED_ISOBARIC_EXPANSIVITY = 4        ! 1/K
  integer, parameter, public :: VORN_DERIVED_CP = 5                          ! J/(mol K)
  integer, parameter, public :: VORN_DERIVED_CV = 6                          ! J/(mol K)

  ! kind of vorn_tsat and vorn_psat
  integer(c_int32_t), parameter, public :: VORN_KIND_DEW = 0
  integer(c_int32_t), parameter, public :: VORN_KIND_BUBBLE = 1

  ! Record fields: 1-based positions in rec(VORN_RECORD_FIELDS).
  integer, parameter, public :: VORN_FIELD_PRESSURE                =  1  ! pressure, Pa
  integer, parameter, public :: VORN_FIELD_TEMPERATURE             =  2  ! temperature, K
  integer, parameter, public :: VORN_FIELD_LIQUID_FRACTION         =  3  ! liquid molar fraction, mol/mol
  integer, parameter, public :: VORN_FIELD_VAPOUR_FRACTION         =  4  ! vapour molar fraction, mol/mol
  integer, parameter, public :: VORN_FIELD_LIQUID_ENTHALPY         =  5  ! J/mol
  integer, parameter, public :: VORN_FIELD_VAPOUR_ENTHALPY         =  6  ! J/mol
  integer, parameter, public :: VORN_FIELD_LIQUID_ENTROPY          =  7  ! J/(mol K)
  integer, parameter, public :: VORN_FIELD_VAPOUR_ENTROPY          =  8  ! J/(mol K)
  integer, parameter, public :: VORN_FIELD_LIQUID_MASS_DENSITY     =  9  ! kg/m3
  integer, parameter, public :: VORN_FIELD_VAPOUR_MASS_DENSITY     = 10  ! kg/m3
  integer, parameter, public :: VORN_FIELD_LIQUID_MOLAR_VOLUME     = 11  ! dm3/mol
  integer, parameter, public :: VORN_FIELD_VAPOUR_MOLAR_VOLUME     = 12  ! dm3/mol
  integer, parameter, public :: VORN_FIELD_LIQUID_MOLAR_DENSITY    = 13  ! mol/dm3
  integer, parameter, public :: VORN_FIELD_VAPOUR_MOLAR_DENSITY    = 14  ! mol/dm3
  integer, parameter, public :: VORN_FIELD_LIQUID_CP_COPY          = 15  ! liquid cp (same value as field 17), J/(mol K)
  integer, parameter, public :: VORN_FIELD_VAPOUR_CV               = 16  ! vapour cv, J/(mol K)
  integer, parameter, public :: VORN_FIELD_LIQUID_CP               = 17  ! J/(mol K)
  integer, parameter, public :: VORN_FIELD_VAPOUR_CP               = 18  ! J/(mol K)
  integer, parameter, public :: VORN_FIELD_LIQUID_Z                = 19  ! compressibility factor
  integer, parameter, public :: VORN_FIELD_VAPOUR_Z                = 20  ! compressibility factor
  integer, parameter, public :: VORN_FIELD_LIQUID_VISCOSITY_CS     = 21  ! Pa s, corresponding states
  integer, parameter, public :: VORN_FIELD_VAPOUR_VISCOSITY_CS     = 22  ! Pa s
  integer, parameter, public :: VORN_FIELD_LIQUID_CONDUCTIVITY_CS  = 23  ! W/(m K), corresponding states
  integer, parameter, public :: VORN_FIELD_VAPOUR_CONDUCTIVITY_CS  = 24  ! W/(m K)
  integer, parameter, public :: VORN_FIELD_MIXTURE_ENTHALPY        = 25  ! J/mol
  integer, parameter, public :: VORN_FIELD_MIXTURE_ENTROPY         = 26  ! J/(mol K)
  integer, parameter, public :: VORN_FIELD_MIXTURE_MASS_DENSITY    = 27  ! kg/m3
  integer, parameter, public :: VORN_FIELD_MIXTURE_VISCOSITY_CS    = 28  ! Pa s
  integer, parameter, public :: VORN_FIELD_MIXTURE_MOLAR_MASS      = 29  ! kg/mol
  integer, parameter, public :: VORN_FIELD_SURFACE_TENSION         = 30  ! N/m
  integer, parameter, public :: VORN_FIELD_LIQUID_MOLAR_MASS       = 31  ! kg/mol
  integer, parameter, public :: VORN_FIELD_VAPOUR_MOLAR_MASS       = 32  ! kg/mol
  integer, parameter, public :: VORN_FIELD_LIQUID_VOLUME_FRACTION  = 33  ! m3/m3
  integer, parameter, public :: VORN_FIELD_LIQUID_VISCOSITY_KT     = 35  ! Pa s, kinetic theory
  integer, parameter, public :: VORN_FIELD_VAPOUR_VISCOSITY_KT     = 36  ! Pa s
  integer, parameter, public :: VORN_FIELD_LIQUID_CONDUCTIVITY_KT  = 37  ! W/(m K), kinetic theory
  integer, parameter, public :: VORN_FIELD_VAPOUR_CONDUCTIVITY_KT  = 38  ! W/(m K)
  integer, parameter, public :: VORN_FIELD_MIXTURE_VISCOSITY_KT    = 39  ! Pa s
  integer, parameter, public :: VORN_FIELD_LIQUID_X_N2             = 40  ! liquid mole fraction nitrogen
  integer, parameter, public :: VORN_FIELD_LIQUID_X_AR             = 41  ! liquid mole fraction argon
  integer, parameter, public :: VORN_FIELD_LIQUID_X_O2             = 42  ! liquid mole fraction oxygen
  integer, parameter, public :: VORN_FIELD_VAPOUR_Y_N2             = 60  ! vapour mole fraction nitrogen
  integer, parameter, public :: VORN_FIELD_VAPOUR_Y_AR             = 61  ! vapour mole fraction argon
  integer, parameter, public :: VORN_FIELD_VAPOUR_Y_O2             = 62  ! vapour mole fraction oxygen


  ! The block of a field (vorn_field_block): a value of the system, of the
  ! liquid, of the vapour, or the surface tension (written for two phases).
  integer(c_int32_t), parameter, public :: VORN_FIELD_BLOCK_ALWAYS = 0
  integer(c_int32_t), parameter, public :: VORN_FIELD_BLOCK_LIQUID = 1
  integer(c_int32_t), parameter, public :: VORN_FIELD_BLOCK_VAPOUR = 2
  integer(c_int32_t), parameter, public :: VORN_FIELD_BLOCK_SURFACE_TENSION = 3

  ! Physical-validity warnings of a record (bits of vorn_record_warnings; the
  ! header and the README say what each means).
  integer(c_int32_t), parameter, public :: VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY = 1 ! cp <= 0, or vapour cv <= 0 or cp < cv
  integer(c_int32_t), parameter, public :: VORN_WARNING_BELOW_TRIPLE_POINT = 2       ! liquid below its components' triple points
  integer(c_int32_t), parameter, public :: VORN_WARNING_COMPOSITION = 4              ! a mole fraction outside [0, 1]
  integer(c_int32_t), parameter, public :: VORN_WARNING_NEAR_CRITICAL = 8            ! phase molar densities within 5 %
  integer(c_int32_t), parameter, public :: VORN_WARNING_INVERTED_PHASES = 16         ! vapour denser than liquid
  integer(c_int32_t), parameter, public :: VORN_WARNING_INCIPIENT_NOT_NORMALISED = 32 ! incipient sum off 1 by > 1e-6
  integer(c_int32_t), parameter, public :: VORN_WARNING_LIQUID_CP_INACCURATE = 64    ! cold liquid: cp > 10 % off
  integer(c_int32_t), parameter, public :: VORN_WARNING_KVALUE_PRESSURE = 128        ! BUBBLE/DEW above 1.9 MPa

  ! ------------------------------------------------------------------
  ! Legacy routines (one shared static workspace; not re-entrant).
  ! ------------------------------------------------------------------
  interface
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
    ! Saturation temperature at P [Pa]; L = 0 dew point, else bubble point;
    ! on success L holds 0 or 1.
    integer(c_int32_t) function TLVN(x, P, L, rec, status) bind(C, name="TLVN")
      import :: c_double, c_int32_t
      real(c_double), intent(in) :: x(3), P
      real(c_double), intent(inout) :: L, rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    ! Saturation pressure at T [K]; L = 0 dew point (set to 0), else bubble
    ! point (L unchanged).
    integer(c_int32_t) function PLVN(x, T, L, rec, status) bind(C, name="PLVN")
      import :: c_double, c_int32_t
      real(c_double), intent(in) :: x(3), T
      real(c_double), intent(inout) :: L, rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    ! Bubble point at P [Pa] by the K-value model; always writes rec (NaN
    ! where a value cannot be computed; no status: vorn_bubble reports one).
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
  end interface

  ! ------------------------------------------------------------------
  ! Re-entrant workspace routines: ws is a type(c_ptr) from
  ! vorn_workspace_create (c_null_ptr when out of memory); use one
  ! workspace per thread. For the same call history the results are
  ! bit for bit those of the legacy routines.
  ! ------------------------------------------------------------------
  interface
    ! Bytes needed for a workspace (memory aligned to 16 bytes).
    integer(c_size_t) function vorn_workspace_size() bind(C, name="vorn_workspace_size")
      import :: c_size_t
    end function
    ! Initialises caller-owned memory to the at-load state (c_null_ptr if
    ! memory is null or misaligned).
    type(c_ptr) function vorn_workspace_init(memory) bind(C, name="vorn_workspace_init")
      import :: c_ptr
      type(c_ptr), value :: memory
    end function
    type(c_ptr) function vorn_workspace_create() bind(C, name="vorn_workspace_create")
      import :: c_ptr
    end function
    subroutine vorn_workspace_destroy(ws) bind(C, name="vorn_workspace_destroy")
      import :: c_ptr
      type(c_ptr), value :: ws
    end subroutine
    ! Back to the at-load state.
    subroutine vorn_workspace_reset(ws) bind(C, name="vorn_workspace_reset")
      import :: c_ptr
      type(c_ptr), value :: ws
    end subroutine

    integer(c_int32_t) function vorn_htvn(ws, z, P, T, rec, status) bind(C, name="vorn_htvn")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: z(3), P, T
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    ! State at vapour fraction q: the temperature at P (vorn_pq), the pressure at T (vorn_tq).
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
    ! As BUBBLE/DEW, plus a status (VORN_SAT_NOT_CONVERGED, VORN_SAT_TRIVIAL,
    ! VORN_NOT_FINITE with the record still written).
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
    ! Saturation temperature at P [Pa] (vorn_tsat) or pressure at T [K]
    ! (vorn_psat) by Newton steps on the same model; kind VORN_KIND_BUBBLE or
    ! VORN_KIND_DEW (passed by value).
    integer(c_int32_t) function vorn_tsat(ws, x, P, kind, rec, status) bind(C, name="vorn_tsat")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: x(3), P
      integer(c_int32_t), value :: kind
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    integer(c_int32_t) function vorn_psat(ws, x, T, kind, rec, status) bind(C, name="vorn_psat")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: x(3), T
      integer(c_int32_t), value :: kind
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    ! Temperature from enthalpy h [J/mol] (vorn_ph) or entropy s [J/(mol K)]
    ! (vorn_ps) at P [Pa] by Newton steps on the isothermal flash.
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

    ! The workspace's model (VORN_MODEL_*): set_model returns 0, or
    ! VORN_INVALID_INPUT for an unknown model; model gives -1 for no workspace.
    integer(c_int32_t) function vorn_workspace_set_model(ws, model) &
        bind(C, name="vorn_workspace_set_model")
      import :: c_ptr, c_int32_t
      type(c_ptr), value :: ws
      integer(c_int32_t), value :: model
    end function
    integer(c_int32_t) function vorn_workspace_model(ws) bind(C, name="vorn_workspace_model")
      import :: c_ptr, c_int32_t
      type(c_ptr), value :: ws
    end function
    ! State at temperature T [K] and pressure P [Pa] on the workspace's
    ! model (the legacy model: exactly vorn_htvn).
    integer(c_int32_t) function vorn_state(ws, z, P, T, rec, status) bind(C, name="vorn_state")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: z(3), P, T
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    ! State at temperature T [K] and overall molar density rho [mol/m3].
    integer(c_int32_t) function vorn_trho(ws, z, T, rho, rec, status) bind(C, name="vorn_trho")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: z(3), T, rho
      real(c_double), intent(inout) :: rec(80)
      integer(c_int32_t), intent(inout) :: status
    end function
    ! The derived properties of the one-phase state of a record (status
    ! VORN_TWO_PHASE for two phases, derived untouched).
    integer(c_int32_t) function vorn_derived(ws, rec, derived, status) bind(C, name="vorn_derived")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      real(c_double), intent(in) :: rec(80)
      real(c_double), intent(inout) :: derived(8)
      integer(c_int32_t), intent(inout) :: status
    end function
  end interface

  ! ------------------------------------------------------------------
  ! Batch routines: count points, z(3, count), one scalar per point,
  ! rec(VORN_RECORD_FIELDS, count), status(count); each point as on a
  ! freshly reset workspace, on `threads` threads (0 = all cores). They
  ! return 0, or VORN_INVALID_INPUT when an array is missing.
  ! ------------------------------------------------------------------
  interface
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
    integer(c_int32_t) function vorn_dew_batch(count, y, P, rec, status, threads) &
        bind(C, name="vorn_dew_batch")
      import :: c_size_t, c_double, c_int32_t
      integer(c_size_t), value :: count
      real(c_double), intent(in) :: y(3, *), P(*)
      real(c_double), intent(inout) :: rec(80, *)
      integer(c_int32_t), intent(inout) :: status(*)
      integer(c_int32_t), value :: threads
    end function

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

    ! vorn_tsat_batch ... vorn_tq_batch on one model (on VORN_MODEL_LEGACY exactly
    ! the batches without a model).
    integer(c_int32_t) function vorn_tsat_batch_model(model, count, x, P, kind, rec, status, threads) &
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
    integer(c_int32_t) function vorn_psat_batch_model(model, count, x, T, kind, rec, status, threads) &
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
    ! vorn_state, vorn_trho and vorn_derived for many points on one model.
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

    ! The VORN_WARNING_* bits of a record (iand(w, VORN_WARNING_...) /= 0).
    integer(c_int32_t) function vorn_record_warnings(rec) bind(C, name="vorn_record_warnings")
      import :: c_double, c_int32_t
      real(c_double), intent(in) :: rec(80)
    end function
    ! The same for a record of BUBBLE, DEW, vorn_bubble or vorn_dew, with
    ! VORN_WARNING_KVALUE_PRESSURE (the record does not tell its routine).
    integer(c_int32_t) function vorn_bubble_dew_warnings(rec) bind(C, name="vorn_bubble_dew_warnings")
      import :: c_double, c_int32_t
      real(c_double), intent(in) :: rec(80)
    end function

    ! The batch routines' worker pool: threads in all, the caller counted
    ! (0: one per core); vorn_pool_stop joins every worker.
    integer(c_int32_t) function vorn_pool_start(threads) bind(C, name="vorn_pool_start")
      import :: c_int32_t
      integer(c_int32_t), value :: threads
    end function
    subroutine vorn_pool_stop() bind(C, name="vorn_pool_stop")
    end subroutine

    ! The phase envelope of a mixture on model 1 (the reference model; 0,
    ! the legacy model, has none: status VORN_INVALID_INPUT): count points
    ! T [K], P [Pa], rho_liquid, rho_vapour [mol/m3], dew (0 bubble side, 1
    ! dew side), in arrays of capacity elements (400 always suffice);
    ! critical (T, P, rho), cricondenbar and cricondentherm (T, P).
    integer(c_int32_t) function vorn_envelope(ws, model, z, capacity, T, P, rho_liquid, rho_vapour, dew, &
        count, critical, cricondenbar, cricondentherm, status) bind(C, name="vorn_envelope")
      import :: c_ptr, c_double, c_int32_t
      type(c_ptr), value :: ws
      integer(c_int32_t), value :: model, capacity
      real(c_double), intent(in) :: z(3)
      real(c_double), intent(inout) :: T(*), P(*), rho_liquid(*), rho_vapour(*)
      integer(c_int32_t), intent(inout) :: dew(*), count
      real(c_double), intent(inout) :: critical(3), cricondenbar(2), cricondentherm(2)
      integer(c_int32_t), intent(inout) :: status
    end function

    ! Triple-point temperature (K) of component 0 (N2), 1 (Ar) or 2 (O2); NaN otherwise.
    real(c_double) function vorn_triple_point(component) bind(C, name="vorn_triple_point")
      import :: c_double, c_int32_t
      integer(c_int32_t), value :: component
    end function

    ! Temperature window (K, open interval) of the equation of state.
    real(c_double) function vorn_temperature_low() bind(C, name="vorn_temperature_low")
      import :: c_double
    end function
    real(c_double) function vorn_temperature_high() bind(C, name="vorn_temperature_high")
      import :: c_double
    end function
  end interface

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
