// The program's canvas resized with the smaller step first. A WebGL canvas makes a new
// drawing buffer at each of the two assignments (width, then height); when the phone turns,
// setting the width first makes an in-between buffer of the longer side squared, twice the
// pixels of either orientation, which cost a turn of the screen tens of milliseconds in the
// browser. Otherwise as emscripten's own function (linked with --js-library, it replaces it).
mergeInto(LibraryManager.library, {
  emscripten_set_canvas_element_size__deps: ['$findCanvasEventTarget'],
  emscripten_set_canvas_element_size__sig: 'iiii',
  emscripten_set_canvas_element_size: function(target, width, height) {
    var canvas = findCanvasEventTarget(target);
    if (!canvas) return {{{ cDefine('EMSCRIPTEN_RESULT_UNKNOWN_TARGET') }}};
    if (width * canvas.height <= canvas.width * height) {
      canvas.width = width;
      canvas.height = height;
    } else {
      canvas.height = height;
      canvas.width = width;
    }
    return {{{ cDefine('EMSCRIPTEN_RESULT_SUCCESS') }}};
  },
});
