# Installs the manifold-3d library (npm package manifold-3d) into DIR, once. When npm or its
# registry cannot be reached the tests that need it skip themselves, so this step
# says so in one line and does not fail.
# Usage: cmake -DDIR=<folder> -P install_manifold.cmake
if(EXISTS "${DIR}/node_modules/manifold-3d/package.json")
  return()
endif()
find_program(NPM npm)
if(NOT NPM)
  message("manifold-3d not installed: there is no npm command; the manifold tests are skipped")
  return()
endif()
file(MAKE_DIRECTORY "${DIR}")
execute_process(
  COMMAND "${NPM}" install --prefix "${DIR}" --no-audit --no-fund --no-save manifold-3d
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 240)
if(NOT result EQUAL 0)
  message("manifold-3d not installed: the npm registry cannot be reached (npm said: ${output}); the manifold tests are skipped")
endif()
