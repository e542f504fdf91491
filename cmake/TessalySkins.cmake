# The shipped skins are put together once in the build (skins/), then copied
# into "<program folder>/Skins" of every program that reads them, since a
# program looks for its skin beside its own executable.
set(TESSALY_SKINS_STAGING_DIR ${PROJECT_BINARY_DIR}/skins/Skins)
set(TESSALY_SKINS_STAGING_STAMP ${PROJECT_BINARY_DIR}/skins/skins.stamp)
# The pictures a program keeps in its own "Display" folder (the default user
# picture), made with the skins.
set(TESSALY_DISPLAY_STAGING_DIR ${PROJECT_BINARY_DIR}/skins/Display)
set(TESSALY_DISPLAY_FILES NoUserPicture.jpg)

# Gives the program folder of target its own copy of the skins and of the
# "Display" pictures, refreshed whenever a skin file or the picture
# generator changes. Targets that share a folder share one copy. Call it
# after add_subdirectory(skins).
function(tessaly_install_skins target)
  tessaly_program_folder(${target} folder folder_key)
  set(copy_target tessaly_skins_copy_${folder_key})
  if(NOT TARGET ${copy_target})
    set(stamp ${PROJECT_BINARY_DIR}/skins/copies/${folder_key}.stamp)
    # The copied skin files count as outputs too, so a copy removed by hand
    # is made again.
    get_property(skin_files GLOBAL PROPERTY TESSALY_SKIN_SOURCE_FILES)
    list(TRANSFORM skin_files PREPEND ${folder}/Skins/)
    set(display_files ${TESSALY_DISPLAY_FILES})
    list(TRANSFORM display_files PREPEND ${folder}/Display/)
    # "Display" is also where a program whose folder is writable keeps its
    # picture cache: the shipped files are copied in, nothing is removed.
    add_custom_command(OUTPUT ${stamp} ${skin_files} ${display_files}
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}/Skins
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${TESSALY_SKINS_STAGING_DIR} ${folder}/Skins
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${TESSALY_DISPLAY_STAGING_DIR} ${folder}/Display
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${TESSALY_SKINS_STAGING_STAMP}
      COMMENT "Copying the skins to ${folder}/Skins"
      VERBATIM)
    add_custom_target(${copy_target} DEPENDS ${stamp})
    add_dependencies(${copy_target} tessaly_skins)
  endif()
  add_dependencies(${target} ${copy_target})
endfunction()
