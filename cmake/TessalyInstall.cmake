# The suite installs as one program folder, laid out as the build tree's
# program folder is: the programs, the libraries they link or load, and
# their skins, emoticons and settings beside them. The programs find the
# libraries through their RUNPATH ($ORIGIN), so the folder can live anywhere.
# Links in the PATH start them, and their desktop entries, icons and
# metainfo go where the desktop looks for them.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/tessaly CACHE PATH "The program folder of the suite" FORCE)
endif()

set(TESSALY_INSTALL_LINK_DIR "" CACHE PATH
  "Where the links that start the programs go (empty: /usr/bin for a prefix under /opt, else <prefix>/bin)")
set(TESSALY_INSTALL_DATA_DIR "" CACHE PATH
  "Where the desktop entries, icons and metainfo go (empty: /usr/share for a prefix under /opt, else <prefix>/share)")
# The first part of every desktop id (the name of the desktop entry, the icon
# and the metainfo, and the Wayland app id), in reverse-DNS order.
set(TESSALY_DESKTOP_ID_DOMAIN "org.example" CACHE STRING
  "The reverse-DNS domain the desktop ids of the programs begin with")

if(CMAKE_INSTALL_PREFIX MATCHES "^/opt(/|$)")
  set(tessaly_default_link_dir /usr/bin)
  set(tessaly_default_data_dir /usr/share)
else()
  set(tessaly_default_link_dir ${CMAKE_INSTALL_PREFIX}/bin)
  set(tessaly_default_data_dir ${CMAKE_INSTALL_PREFIX}/share)
endif()
if(TESSALY_INSTALL_LINK_DIR)
  set(TESSALY_LINK_DIR ${TESSALY_INSTALL_LINK_DIR})
else()
  set(TESSALY_LINK_DIR ${tessaly_default_link_dir})
endif()
if(TESSALY_INSTALL_DATA_DIR)
  set(TESSALY_DATA_DIR ${TESSALY_INSTALL_DATA_DIR})
else()
  set(TESSALY_DATA_DIR ${tessaly_default_data_dir})
endif()

# The sizes of the icons in the desktop's hicolor theme.
set(TESSALY_ICON_SIZES 16 22 24 32 48 64 128 256)

# Installs the program target into the program folder, with everything its
# build folder holds for it:
#   tessaly_install_program(<target>
#     [LINK <name>]                   a link <name> in the PATH that starts it
#     [DESKTOP_ENTRY <Name.desktop.in>] its menu entry, with icons
#     [METAINFO <Name.metainfo.xml.in>] its AppStream description
#     [LOADS <module target>...]      add-ins it loads from its folder
#     [FILES <file>...])              files the build puts beside it
# The desktop id is TESSALY_DESKTOP_ID_DOMAIN.<Name>; the templates are
# configured with @DESKTOP_ID@ and @TESSALY_LINK_DIR@, and the program is
# built with TESSALY_DESKTOP_ID defined, so its windows carry the same id. The shared libraries the
# program links, and the skins, emoticons and sounds that tessaly_install_skins,
# tessaly_install_emoticons and tessaly_install_sounds gave its folder, are installed once for the whole
# suite: call this after those.
function(tessaly_install_program target)
  cmake_parse_arguments(ARG "" "LINK;DESKTOP_ENTRY;METAINFO" "LOADS;FILES" ${ARGN})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} RUNTIME DESTINATION .)
  foreach(module IN LISTS ARG_LOADS)
    tessaly_install_library_once(${module})
  endforeach()
  tessaly_linked_shared_libraries(${target} libraries)
  foreach(library IN LISTS libraries)
    tessaly_install_library_once(${library})
  endforeach()
  if(ARG_FILES)
    install(FILES ${ARG_FILES} DESTINATION .)
  endif()
  tessaly_install_folder_contents(${target})
  if(ARG_LINK)
    tessaly_install_link(${target} ${ARG_LINK})
  endif()
  if(ARG_DESKTOP_ENTRY)
    tessaly_install_desktop_entry(${target} ${ARG_DESKTOP_ENTRY} "${ARG_METAINFO}")
  elseif(ARG_METAINFO)
    message(FATAL_ERROR "tessaly_install_program(${target}): METAINFO needs a DESKTOP_ENTRY")
  endif()
endfunction()

# The shared libraries of the project that target links, directly or
# through the static libraries it links.
function(tessaly_linked_shared_libraries target out_var)
  set(found)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(links ${current} LINK_LIBRARIES)
    get_target_property(interface_links ${current} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface_links)
      # A static library's private links show as $<LINK_ONLY:name>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT TARGET ${link} OR link IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${link})
      get_target_property(imported ${link} IMPORTED)
      if(imported)
        continue()
      endif()
      get_target_property(type ${link} TYPE)
      if(type STREQUAL "SHARED_LIBRARY")
        list(APPEND found ${link})
      endif()
      list(APPEND pending ${link})
    endforeach()
  endwhile()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

function(tessaly_install_library_once library)
  get_property(installed GLOBAL PROPERTY TESSALY_INSTALLED_LIBRARIES)
  if(library IN_LIST installed)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY TESSALY_INSTALLED_LIBRARIES ${library})
  set_target_properties(${library} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${library} LIBRARY DESTINATION .)
endfunction()

# The skins, the "Display" pictures, the emoticon set and the event sounds,
# from the staging folders the build copies them from, so that nothing a
# program wrote into its build folder (a picture cache, the user's own emoticons) is installed.
function(tessaly_install_folder_contents target)
  tessaly_program_folder(${target} folder folder_key)
  get_property(done GLOBAL PROPERTY TESSALY_INSTALLED_FOLDER_CONTENTS)
  if(TARGET tessaly_skins_copy_${folder_key} AND NOT "skins" IN_LIST done)
    set_property(GLOBAL APPEND PROPERTY TESSALY_INSTALLED_FOLDER_CONTENTS skins)
    install(DIRECTORY ${TESSALY_SKINS_STAGING_DIR} ${TESSALY_DISPLAY_STAGING_DIR} DESTINATION .)
  endif()
  if(TARGET tessaly_emoticons_copy_${folder_key} AND NOT "emoticons" IN_LIST done)
    set_property(GLOBAL APPEND PROPERTY TESSALY_INSTALLED_FOLDER_CONTENTS emoticons)
    install(DIRECTORY ${TESSALY_EMOTICONS_STAGING_DIR} DESTINATION .)
  endif()
  if(TARGET tessaly_sounds_copy_${folder_key} AND NOT "sounds" IN_LIST done)
    set_property(GLOBAL APPEND PROPERTY TESSALY_INSTALLED_FOLDER_CONTENTS sounds)
    install(DIRECTORY ${TESSALY_SOUNDS_STAGING_DIR} DESTINATION .)
  endif()
endfunction()

# A link in TESSALY_LINK_DIR to the installed program: absolute when it
# leads into another top-level folder (/usr/bin to /opt), relative when both
# lie below the prefix, so a relocated prefix keeps working.
function(tessaly_install_link target name)
  get_target_property(program_name ${target} OUTPUT_NAME)
  if(NOT program_name)
    set(program_name ${target})
  endif()
  set(program ${CMAKE_INSTALL_PREFIX}/${program_name})
  string(FIND "${TESSALY_LINK_DIR}/" "${CMAKE_INSTALL_PREFIX}/" inside_prefix)
  if(inside_prefix EQUAL 0)
    file(RELATIVE_PATH program ${TESSALY_LINK_DIR} ${program})
  endif()
  set(link ${PROJECT_BINARY_DIR}/install-links/${name})
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/install-links)
  file(CREATE_LINK ${program} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${TESSALY_LINK_DIR})
endfunction()

function(tessaly_install_desktop_entry target entry_template metainfo_template)
  get_filename_component(entry_name ${entry_template} NAME)
  string(REGEX REPLACE "\\.desktop\\.in$" "" name "${entry_name}")
  if(name STREQUAL entry_name)
    message(FATAL_ERROR "tessaly_install_program(${target}): ${entry_template} is not a <Name>.desktop.in")
  endif()
  set(DESKTOP_ID ${TESSALY_DESKTOP_ID_DOMAIN}.${name})
  target_compile_definitions(${target} PRIVATE TESSALY_DESKTOP_ID="${DESKTOP_ID}")
  set(out ${PROJECT_BINARY_DIR}/desktop)
  configure_file(${entry_template} ${out}/applications/${DESKTOP_ID}.desktop @ONLY)
  install(FILES ${out}/applications/${DESKTOP_ID}.desktop DESTINATION ${TESSALY_DATA_DIR}/applications)
  if(metainfo_template)
    configure_file(${metainfo_template} ${out}/metainfo/${DESKTOP_ID}.metainfo.xml @ONLY)
    install(FILES ${out}/metainfo/${DESKTOP_ID}.metainfo.xml DESTINATION ${TESSALY_DATA_DIR}/metainfo)
  endif()

  # The icons, drawn with the skin's pictures in every hicolor size.
  set(icons)
  foreach(size IN LISTS TESSALY_ICON_SIZES)
    list(APPEND icons ${out}/icons/hicolor/${size}x${size}/apps/${DESKTOP_ID}.png)
  endforeach()
  add_custom_command(OUTPUT ${icons}
    COMMAND tessaly_skin_picture_generator --icons ${DESKTOP_ID} ${out}/icons/hicolor
      ${TESSALY_ICON_SIZES}
    DEPENDS tessaly_skin_picture_generator
    COMMENT "Drawing the icons of ${DESKTOP_ID}"
    VERBATIM)
  add_custom_target(${target}_desktop_icons DEPENDS ${icons})
  add_dependencies(${target} ${target}_desktop_icons)
  foreach(size IN LISTS TESSALY_ICON_SIZES)
    install(FILES ${out}/icons/hicolor/${size}x${size}/apps/${DESKTOP_ID}.png
      DESTINATION ${TESSALY_DATA_DIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endfunction()
