Attribute VB_Name = "VORN32"
' VORN32 declarations for VBA hosts (spreadsheets and other Office programs).
'
' Import this module into the workbook (VBA editor: File > Import File).
' Office and the DLL must have the same bitness: 32-bit Office loads the
' 32-bit VORN32.DLL (build-win32/), 64-bit Office the 64-bit one
' (build-win64/); both are named VORN32.DLL and export the same plain names.
' Windows finds the DLL on the PATH or in the current folder; the wrappers
' below first change to the workbook's folder, so keeping VORN32.DLL next to
' the workbook is enough (or write the full path in each Lib "...").
'
' Conventions:
'   - every argument is by reference (ByRef);
'   - a composition is the first element of a Double array of three mole
'     fractions, nitrogen, argon, oxygen:  Dim z(1 To 3) As Double ... z(1)
'   - the record is the first element of a Double array of 80 fields:
'     Dim rec(1 To 80) As Double ... rec(1); then rec(n) is field n;
'   - pressure Pa, temperature K, enthalpy J/mol, entropy J/(mol K);
'   - the status is a Long (32-bit), 0 on success; the functions themselves
'     always return 0. A failed call leaves the record as it was passed.
'   - the seven routines share the DLL's working storage: call them from one
'     thread only (VBA always does).
Option Explicit

Public Const VORN_RECORD_FIELDS As Long = 80

' Field numbers (1-based, = the index into a record declared 1 To 80).
Public Const VORN_PRESSURE As Long = 1             ' Pa
Public Const VORN_TEMPERATURE As Long = 2          ' K
Public Const VORN_LIQUID_FRACTION As Long = 3      ' mol/mol
Public Const VORN_VAPOUR_FRACTION As Long = 4      ' mol/mol
Public Const VORN_LIQUID_ENTHALPY As Long = 5      ' J/mol
Public Const VORN_VAPOUR_ENTHALPY As Long = 6      ' J/mol
Public Const VORN_LIQUID_ENTROPY As Long = 7       ' J/(mol K)
Public Const VORN_VAPOUR_ENTROPY As Long = 8       ' J/(mol K)
Public Const VORN_LIQUID_MASS_DENSITY As Long = 9  ' kg/m3
Public Const VORN_VAPOUR_MASS_DENSITY As Long = 10 ' kg/m3
Public Const VORN_LIQUID_CP As Long = 17           ' J/(mol K)
Public Const VORN_VAPOUR_CP As Long = 18           ' J/(mol K)
Public Const VORN_MIXTURE_ENTHALPY As Long = 25    ' J/mol
Public Const VORN_MIXTURE_ENTROPY As Long = 26     ' J/(mol K)
Public Const VORN_MIXTURE_MASS_DENSITY As Long = 27 ' kg/m3
Public Const VORN_SURFACE_TENSION As Long = 30     ' N/m
Public Const VORN_LIQUID_X_N2 As Long = 40         ' liquid mole fractions 40, 41, 42
Public Const VORN_VAPOUR_Y_N2 As Long = 60         ' vapour mole fractions 60, 61, 62

#If VBA7 Then
' Office 2010 and later, 32-bit or 64-bit.
Public Declare PtrSafe Function HTVN Lib "VORN32.DLL" (ByRef z As Double, ByRef P As Double, _
    ByRef T As Double, ByRef rec As Double, ByRef status As Long) As Long
Public Declare PtrSafe Function THVN Lib "VORN32.DLL" (ByRef z As Double, ByRef P As Double, _
    ByRef h As Double, ByRef rec As Double, ByRef status As Long) As Long
Public Declare PtrSafe Function TSVN Lib "VORN32.DLL" (ByRef z As Double, ByRef P As Double, _
    ByRef s As Double, ByRef rec As Double, ByRef status As Long) As Long
Public Declare PtrSafe Function TLVN Lib "VORN32.DLL" (ByRef x As Double, ByRef P As Double, _
    ByRef L As Double, ByRef rec As Double, ByRef status As Long) As Long
Public Declare PtrSafe Function PLVN Lib "VORN32.DLL" (ByRef x As Double, ByRef T As Double, _
    ByRef L As Double, ByRef rec As Double, ByRef status As Long) As Long
Public Declare PtrSafe Function BUBBLE Lib "VORN32.DLL" (ByRef x As Double, ByRef P As Double, _
    ByRef rec As Double) As Long
Public Declare PtrSafe Function DEW Lib "VORN32.DLL" (ByRef y As Double, ByRef P As Double, _
    ByRef rec As Double) As Long
#Else
' Older 32-bit Office.
Public Declare Function HTVN Lib "VORN32.DLL" (ByRef z As Double, ByRef P As Double, _
    ByRef T As Double, ByRef rec As Double, ByRef status As Long) As Long
Public Declare Function THVN Lib "VORN32.DLL" (ByRef z As Double, ByRef P As Double, _
    ByRef h As Double, ByRef rec As Double, ByRef status As Long) As Long
Public Declare Function TSVN Lib "VORN32.DLL" (ByRef z As Double, ByRef P As Double, _
    ByRef s As Double, ByRef rec As Double, ByRef status As Long) As Long
Public Declare Function TLVN Lib "VORN32.DLL" (ByRef x As Double, ByRef P As Double, _
    ByRef L As Double, ByRef rec As Double, ByRef status As Long) As Long
Public Declare Function PLVN Lib "VORN32.DLL" (ByRef x As Double, ByRef T As Double, _
    ByRef L As Double, ByRef rec As Double, ByRef status As Long) As Long
Public Declare Function BUBBLE Lib "VORN32.DLL" (ByRef x As Double, ByRef P As Double, _
    ByRef rec As Double) As Long
Public Declare Function DEW Lib "VORN32.DLL" (ByRef y As Double, ByRef P As Double, _
    ByRef rec As Double) As Long
#End If

' ---------------------------------------------------------------------------
' Worksheet functions: one field of the record of one call, or #NUM! when
' the routine reports a failure (the status is then in VornLastStatus).
' Example cell: =VornHTVN(0.7812, 0.0093, 0.2095, 101325, 80, 5)
' (liquid enthalpy of air at 1 atm and 80 K).
' ---------------------------------------------------------------------------
Public VornLastStatus As Long

Private Sub VornUseWorkbookFolder()
    On Error Resume Next
    ChDrive Left$(ThisWorkbook.Path, 1)
    ChDir ThisWorkbook.Path
End Sub

Private Function VornField(ByRef rec() As Double, ByVal status As Long, ByVal field As Long) As Variant
    VornLastStatus = status
    If status <> 0 Then
        VornField = CVErr(2036)   ' #NUM!
    ElseIf field < 1 Or field > VORN_RECORD_FIELDS Then
        VornField = CVErr(2023)   ' #REF!
    Else
        VornField = rec(field)
    End If
End Function

Public Function VornHTVN(ByVal zN2 As Double, ByVal zAr As Double, ByVal zO2 As Double, _
                         ByVal P As Double, ByVal T As Double, ByVal field As Long) As Variant
    Dim z(1 To 3) As Double, rec(1 To 80) As Double, status As Long
    VornUseWorkbookFolder
    z(1) = zN2: z(2) = zAr: z(3) = zO2
    HTVN z(1), P, T, rec(1), status
    VornHTVN = VornField(rec, status, field)
End Function

Public Function VornTHVN(ByVal zN2 As Double, ByVal zAr As Double, ByVal zO2 As Double, _
                         ByVal P As Double, ByVal h As Double, ByVal field As Long) As Variant
    Dim z(1 To 3) As Double, rec(1 To 80) As Double, status As Long
    VornUseWorkbookFolder
    z(1) = zN2: z(2) = zAr: z(3) = zO2
    THVN z(1), P, h, rec(1), status
    VornTHVN = VornField(rec, status, field)
End Function

Public Function VornTSVN(ByVal zN2 As Double, ByVal zAr As Double, ByVal zO2 As Double, _
                         ByVal P As Double, ByVal s As Double, ByVal field As Long) As Variant
    Dim z(1 To 3) As Double, rec(1 To 80) As Double, status As Long
    VornUseWorkbookFolder
    z(1) = zN2: z(2) = zAr: z(3) = zO2
    TSVN z(1), P, s, rec(1), status
    VornTSVN = VornField(rec, status, field)
End Function

' bubblePoint True: bubble point; False: dew point.
Public Function VornTLVN(ByVal xN2 As Double, ByVal xAr As Double, ByVal xO2 As Double, _
                         ByVal P As Double, ByVal bubblePoint As Boolean, ByVal field As Long) As Variant
    Dim x(1 To 3) As Double, rec(1 To 80) As Double, status As Long, L As Double
    VornUseWorkbookFolder
    x(1) = xN2: x(2) = xAr: x(3) = xO2
    If bubblePoint Then L = 1# Else L = 0#
    TLVN x(1), P, L, rec(1), status
    VornTLVN = VornField(rec, status, field)
End Function

Public Function VornPLVN(ByVal xN2 As Double, ByVal xAr As Double, ByVal xO2 As Double, _
                         ByVal T As Double, ByVal bubblePoint As Boolean, ByVal field As Long) As Variant
    Dim x(1 To 3) As Double, rec(1 To 80) As Double, status As Long, L As Double
    VornUseWorkbookFolder
    x(1) = xN2: x(2) = xAr: x(3) = xO2
    If bubblePoint Then L = 1# Else L = 0#
    PLVN x(1), T, L, rec(1), status
    VornPLVN = VornField(rec, status, field)
End Function

Public Function VornBubble(ByVal xN2 As Double, ByVal xAr As Double, ByVal xO2 As Double, _
                           ByVal P As Double, ByVal field As Long) As Variant
    Dim x(1 To 3) As Double, rec(1 To 80) As Double
    VornUseWorkbookFolder
    x(1) = xN2: x(2) = xAr: x(3) = xO2
    BUBBLE x(1), P, rec(1)
    VornBubble = VornField(rec, 0, field)
End Function

Public Function VornDew(ByVal yN2 As Double, ByVal yAr As Double, ByVal yO2 As Double, _
                        ByVal P As Double, ByVal field As Long) As Variant
    Dim y(1 To 3) As Double, rec(1 To 80) As Double
    VornUseWorkbookFolder
    y(1) = yN2: y(2) = yAr: y(3) = yO2
    DEW y(1), P, rec(1)
    VornDew = VornField(rec, 0, field)
End Function
