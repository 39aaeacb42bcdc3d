# Installs the Khronos glTF validator (npm package gltf-validator) into DIR, once. When npm or its
# registry cannot be reached the tests that need the validator skip themselves, so this step
# says so in one line and does not fail.
# Usage: cmake -DDIR=<folder> -P install_gltf_validator.cmake
if(EXISTS "${DIR}/node_modules/gltf-validator/package.json")
  return()
endif()
find_program(NPM npm)
if(NOT NPM)
  message("gltf-validator not installed: there is no npm command; the glTF validator tests are skipped")
  return()
endif()
file(MAKE_DIRECTORY "${DIR}")
execute_process(
  COMMAND "${NPM}" install --prefix "${DIR}" --no-audit --no-fund --no-save gltf-validator
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 240)
if(NOT result EQUAL 0)
  message("gltf-validator not installed: the npm registry cannot be reached (npm said: ${output}); the glTF validator tests are skipped")
endif()
