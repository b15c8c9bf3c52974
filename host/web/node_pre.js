// Programs run under node (build tools, test suites) see the host's
// environment, as a native program would.
if (typeof process === 'object' && process.env) {
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    if (typeof ENV === 'object') Object.assign(ENV, process.env);
  });
}
