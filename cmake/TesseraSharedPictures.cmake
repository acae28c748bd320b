# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# The shared barcode pictures (barcodes/expected.jsonl and the pictures it lists) live outside the
# checkout. They are looked for in TESSERA_SHARED_DIR (cache variable, else environment), else in
# ../shared beside the checkout. The path is compiled into the programs that read the set; a program
# also honours TESSERA_SHARED_DIR in its environment at run time, and tests skip when the set is absent.
set(TESSERA_SHARED_DIR "" CACHE PATH "Folder holding the shared test pictures (barcodes/)")
if(TESSERA_SHARED_DIR)
  set(_shared "${TESSERA_SHARED_DIR}")
elseif(DEFINED ENV{TESSERA_SHARED_DIR} AND NOT "$ENV{TESSERA_SHARED_DIR}" STREQUAL "")
  set(_shared "$ENV{TESSERA_SHARED_DIR}")
else()
  set(_shared "${PROJECT_SOURCE_DIR}/../shared")
endif()
get_filename_component(TESSERA_SHARED_PICTURES_DIR "${_shared}" ABSOLUTE)
unset(_shared)
