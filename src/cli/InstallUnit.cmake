# Writes the user unit at install time, so that its ExecStart names vandri-cli where this very
# install puts it (cmake --install --prefix, or the package's /usr). Set by src/cli:
# VANDRI_UNIT_TEMPLATE and VANDRI_UNIT_BINDIR.
file(READ "${VANDRI_UNIT_TEMPLATE}" unit)
string(REPLACE "@VANDRI_CLI@" "${CMAKE_INSTALL_PREFIX}/${VANDRI_UNIT_BINDIR}/vandri-cli" unit
       "${unit}")
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/systemd/user")
message(STATUS "Installing: ${folder}/vandri.service")
file(MAKE_DIRECTORY "${folder}")
file(WRITE "${folder}/vandri.service" "${unit}")
