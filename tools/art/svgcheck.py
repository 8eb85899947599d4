"""What an SVG must avoid to draw the same in SDL2_image as anywhere else.

SDL2_image's reader skips <text>, <use>, clip paths, masks, filters, patterns and
images without a word, and reads plain numbers in an objectBoundingBox gradient wrongly
(a gradient from x1="0" to x2="1" comes out as its last colour; percentages work)."""

import xml.etree.ElementTree as ElementTree

UNSUPPORTED = {"text", "tspan", "use", "clipPath", "mask", "filter", "pattern", "image", "foreignObject",
               "symbol", "style", "switch", "marker"}
UNSUPPORTED_ATTRIBUTES = {"clip-path", "mask", "filter", "marker-start", "marker-mid", "marker-end"}
GRADIENT_COORDINATES = {"linearGradient": ("x1", "y1", "x2", "y2"), "radialGradient": ("cx", "cy", "r", "fx", "fy")}


def _local(tag):
    return tag.split("}", 1)[-1]


def problems(text):
    """A list of problems (empty when the SVG is fine)."""
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        return [f"not well-formed XML: {error}"]
    found = []
    if _local(root.tag) != "svg":
        return ["the root element is not <svg>"]
    for attribute in ("width", "height", "viewBox"):
        if not root.get(attribute):
            found.append(f"<svg> has no {attribute}")
    for element in root.iter():
        name = _local(element.tag)
        if name in UNSUPPORTED:
            found.append(f"<{name}> is not drawn by SDL2_image")
        for attribute in element.attrib:
            if _local(attribute) in UNSUPPORTED_ATTRIBUTES:
                found.append(f"{_local(attribute)}= on <{name}> is not drawn by SDL2_image")
        if name in GRADIENT_COORDINATES and element.get("gradientUnits") != "userSpaceOnUse":
            for attribute in GRADIENT_COORDINATES[name]:
                value = element.get(attribute)
                if value is not None and not value.strip().endswith("%"):
                    found.append(f"<{name} {attribute}=\"{value}\"> needs a percentage")
    return found
