// A well-formed shared library without any of the functions wxl looks up
// in FFmpeg's: the tests put it in the place of one of those libraries.
extern "C" int wxl_test_not_a_codec() {
  return 0;
}
