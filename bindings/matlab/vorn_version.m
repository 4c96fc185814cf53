function v = vorn_version()
%VORN_VERSION  The version of the VORN32 library the gateway runs, 'MAJOR.MINOR.PATCH'.
  v = vorn32_mex('version');
end
